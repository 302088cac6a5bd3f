#pragma once
// The TCP/UDP protocol definitions editor without its windows: the list it edits (a copy of the
// store's records that OK hands back), the rules of Add, Edit, Delete Selected and Reset, the texts
// of its cells, and the checks of the dialog that edits one definition.
#include <string>
#include <vector>

#include "PortDefinition.h"

inline constexpr const char* MSG_FIELD_REQUIRED = "You must enter a value in this field.";
inline constexpr const char* MSG_PORT_EXISTS = "This port already exists in another protocol definition.";
inline constexpr const char* MSG_NAME_EXISTS = "A protocol with this name is already defined.";
// "The value specified must be between %d and %d." with 1 and 65535.
std::string PortRangeMessage();
// "You have reached the maximum of %d TCP/UDP port definitions. ..." with the limit.
std::string DefinitionLimitMessage();

// The list's columns: protocol, category, threat level, then number and type of each port.
constexpr int PROTOCOL_DEFINITION_COLUMNS = 3 + 2 * PORT_ENTRY_COUNT;
std::string ProtocolDefinitionCellText(const PORT_DEFINITION& definition, int column);

// What the define dialog holds when OK is pressed.
struct DEFINE_PROTOCOL_INPUT {
    std::string Name;
    int Category = PORT_CATEGORY_OTHER;
    int ThreatLevel = 0;
    std::string PortText[PORT_ENTRY_COUNT];
    int Transport[PORT_ENTRY_COUNT] = {};  // 0 TCP, 1 UDP
};

// The control that a failed check puts the focus on.
enum DEFINE_PROTOCOL_FIELD : int { DEFINE_FIELD_NONE = -1, DEFINE_FIELD_NAME = 0, DEFINE_FIELD_PORT_1 = 1 };

struct DEFINE_PROTOCOL_RESULT {
    bool Accepted = false;
    std::string Message;                 // empty when accepted
    int Field = DEFINE_FIELD_NONE;        // DEFINE_FIELD_NAME, or DEFINE_FIELD_PORT_1 + port index
    PORT_DEFINITION Definition{};        // the definition to keep, when accepted
};

// The define dialog's OK: base is the definition being edited (or a cleared one when adding), rows
// the whole list. Ports are read in order while they are given: port 3 is ignored when port 2 is
// empty. A port that another definition (another name, whatever the case) already uses is refused
// whatever its transport; adding a name that exists in another case is refused.
DEFINE_PROTOCOL_RESULT CheckDefinedProtocol(const DEFINE_PROTOCOL_INPUT& input, const PORT_DEFINITION& base,
                                            const std::vector<PORT_DEFINITION>& rows, bool editing);
// The dialog's fields filled from a definition (port texts empty for unused entries).
DEFINE_PROTOCOL_INPUT MakeDefineProtocolInput(const PORT_DEFINITION& definition);

// The list of the editor.
class CProtocolDefinitionList {
public:
    void SetRecords(std::vector<PORT_DEFINITION> records) { m_Records = std::move(records); }
    const std::vector<PORT_DEFINITION>& Records() const { return m_Records; }
    int Count() const { return static_cast<int>(m_Records.size()); }
    // Full at MAX_PORT_DEFINITIONS rows: Add is refused with DefinitionLimitMessage.
    bool IsFull() const;
    // Inserts before the current row, or appends without one (current < 0 or past the end); the
    // row it took.
    int Add(const PORT_DEFINITION& definition, int current);
    void Replace(int row, const PORT_DEFINITION& definition);
    // Removes the selected rows whose definition is not protected; how many went.
    int DeleteSelected(const std::vector<int>& selectedRows);
    // The built-in definitions, sorted by name.
    void LoadBuiltInRows();

private:
    std::vector<PORT_DEFINITION> m_Records;
};
