// The protocol definitions editor's rules over a small list: the define dialog's checks and their
// messages, and the list's Add, Delete Selected and Reset.
#include <gtest/gtest.h>

#include <cstring>

#include "PortDefinitions.h"
#include "ProtocolDefinitionEdits.h"

namespace {

PORT_DEFINITION Definition(const char* name, std::initializer_list<PORT_ENTRY> ports, bool isProtected = false)
{
    PORT_DEFINITION definition = MakeClearedPortDefinition();
    std::strncpy(definition.Name, name, sizeof definition.Name - 1);
    int index = 0;
    for (const PORT_ENTRY& entry : ports)
        definition.Entries[index++] = entry;
    definition.Protected = isProtected ? 1 : 0;
    return definition;
}

const std::vector<PORT_DEFINITION> kRows = {
    Definition("HTTP", {{80, PORT_TRANSPORT_TCP}, {8080, PORT_TRANSPORT_TCP}}, true),
    Definition("DNS", {{53, PORT_TRANSPORT_UDP}}, true),
    Definition("Game", {{27015, PORT_TRANSPORT_UDP}}),
};

DEFINE_PROTOCOL_INPUT Input(const char* name, std::initializer_list<const char*> ports, int transport = 0)
{
    DEFINE_PROTOCOL_INPUT input;
    input.Name = name;
    int index = 0;
    for (const char* port : ports) {
        input.Transport[index] = transport;
        input.PortText[index++] = port;
    }
    return input;
}

struct CheckCase {
    const char* Label;
    DEFINE_PROTOCOL_INPUT Input;
    bool Editing;
    std::string Message;  // empty: accepted
    int Field;
};

class DefineProtocolCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(DefineProtocolCheck, MessageAndFocus)
{
    const CheckCase& c = GetParam();
    const PORT_DEFINITION base = c.Editing ? kRows[0] : MakeClearedPortDefinition();
    const DEFINE_PROTOCOL_RESULT result = CheckDefinedProtocol(c.Input, base, kRows, c.Editing);
    EXPECT_EQ(result.Accepted, c.Message.empty());
    EXPECT_EQ(result.Message, c.Message);
    EXPECT_EQ(result.Field, c.Field);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefineProtocolCheck,
    ::testing::Values(
        CheckCase{"NewNameAndPort", Input("Backup", {"9000"}), false, "", DEFINE_FIELD_NONE},
        CheckCase{"EmptyName", Input("  ", {"9000"}), false, MSG_FIELD_REQUIRED, DEFINE_FIELD_NAME},
        CheckCase{"EmptyFirstPort", Input("Backup", {" "}), false, MSG_FIELD_REQUIRED, DEFINE_FIELD_PORT_1},
        CheckCase{"NameInOtherCase", Input("http", {"9000"}), false, MSG_NAME_EXISTS, DEFINE_FIELD_NAME},
        CheckCase{"UdpPortOfTcpDefinition", Input("Web2", {"80"}, 1), false, MSG_PORT_EXISTS, DEFINE_FIELD_PORT_1},
        CheckCase{"SecondPortTaken", Input("Web2", {"81", "8080"}), false, MSG_PORT_EXISTS, DEFINE_FIELD_PORT_1 + 1},
        CheckCase{"PortZero", Input("Backup", {"0"}), false, PortRangeMessage(), DEFINE_FIELD_PORT_1},
        CheckCase{"Port65536", Input("Backup", {"9000", "65536"}), false, PortRangeMessage(), DEFINE_FIELD_PORT_1 + 1},
        CheckCase{"NotANumber", Input("Backup", {"9x"}), false, PortRangeMessage(), DEFINE_FIELD_PORT_1},
        CheckCase{"ThirdPortIgnoredWithoutSecond", Input("Backup", {"9000", "", "53"}), false, "", DEFINE_FIELD_NONE},
        CheckCase{"EditKeepsOwnPorts", Input("HTTP", {"80", "443"}), true, "", DEFINE_FIELD_NONE},
        CheckCase{"EditTakesAnotherDefinitionsPort", Input("HTTP", {"80", "53"}), true, MSG_PORT_EXISTS,
                  DEFINE_FIELD_PORT_1 + 1}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.Label); });

TEST(DefineProtocol, StoresPortsInOrderAndKeepsTheBaseFlags)
{
    DEFINE_PROTOCOL_INPUT input = Input("Backup ", {"9000", "", "9002"}, 1);
    input.Category = 4;
    input.ThreatLevel = 2;
    const DEFINE_PROTOCOL_RESULT added = CheckDefinedProtocol(input, MakeClearedPortDefinition(), kRows, false);
    ASSERT_TRUE(added.Accepted);
    EXPECT_STREQ(added.Definition.Name, "Backup");
    EXPECT_EQ(added.Definition.Category, 4);
    EXPECT_EQ(added.Definition.ThreatLevel, 2);
    EXPECT_EQ(added.Definition.Entries[0].Port, 9000);
    EXPECT_EQ(added.Definition.Entries[0].Transport, PORT_TRANSPORT_UDP);
    EXPECT_EQ(added.Definition.Entries[2].Port, PORT_NONE);

    const DEFINE_PROTOCOL_RESULT edited = CheckDefinedProtocol(Input("HTTP", {"81"}), kRows[0], kRows, true);
    ASSERT_TRUE(edited.Accepted);
    EXPECT_EQ(edited.Definition.Protected, 1) << "an edited built-in definition stays bold";
    EXPECT_EQ(edited.Definition.Entries[1].Port, PORT_NONE);

    // A name longer than a record holds is cut to 83 characters.
    const DEFINE_PROTOCOL_RESULT longName =
        CheckDefinedProtocol(Input(std::string(100, 'n').c_str(), {"9000"}), MakeClearedPortDefinition(), kRows, false);
    ASSERT_TRUE(longName.Accepted);
    EXPECT_EQ(std::strlen(longName.Definition.Name), 83u);
}

TEST(ProtocolDefinitionList, CellsAddDeleteAndReset)
{
    CProtocolDefinitionList list;
    list.SetRecords(kRows);
    EXPECT_EQ(ProtocolDefinitionCellText(kRows[0], 3), "80");
    EXPECT_EQ(ProtocolDefinitionCellText(kRows[0], 4), "TCP");
    EXPECT_EQ(ProtocolDefinitionCellText(kRows[1], 4), "UDP");
    EXPECT_EQ(ProtocolDefinitionCellText(kRows[1], 5), "");
    EXPECT_EQ(ProtocolDefinitionCellText(kRows[1], 6), "");

    EXPECT_EQ(list.Add(Definition("A", {{1, 0}}), 1), 1);
    EXPECT_EQ(list.Add(Definition("Z", {{2, 0}}), -1), 4) << "without a current row Add appends";
    EXPECT_EQ(list.DeleteSelected({0, 1, 2, 3, 4}), 3);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_STREQ(list.Records()[0].Name, "HTTP");
    EXPECT_STREQ(list.Records()[1].Name, "DNS");

    list.LoadBuiltInRows();
    std::vector<PORT_DEFINITION> builtIn;
    EXPECT_EQ(list.Count(), CPortDefinitions::GetBuiltInRecords(&builtIn));
    EXPECT_EQ(list.Count(), 662);
    EXPECT_FALSE(list.IsFull());
    list.SetRecords(std::vector<PORT_DEFINITION>(MAX_PORT_DEFINITIONS, kRows[2]));
    EXPECT_TRUE(list.IsFull());
    EXPECT_EQ(DefinitionLimitMessage(),
              "You have reached the maximum of 1000 TCP/UDP port definitions. You can delete unused definitions. ");
}

}  // namespace
