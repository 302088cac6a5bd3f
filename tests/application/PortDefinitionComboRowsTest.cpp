#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "PortDefinitionComboRows.h"
#include "PortDefinitions.h"

namespace {

PORT_DEFINITION Definition(const char* name, std::vector<PORT_ENTRY> entries)
{
    PORT_DEFINITION record = MakeClearedPortDefinition();
    std::strncpy(record.Name, name, sizeof(record.Name) - 1);
    for (size_t i = 0; i < entries.size(); ++i)
        record.Entries[i] = entries[i];
    return record;
}

using Columns = std::array<std::string, PORT_COMBO_COLUMN_COUNT>;

}  // namespace

TEST(PortDefinitionComboRows, ColumnsOfEachDefinition)
{
    const std::vector<PORT_DEFINITION> records = {
        Definition("HTTP", {{80, PORT_TRANSPORT_TCP}, {8080, PORT_TRANSPORT_TCP}}),
        Definition("All four", {{1, PORT_TRANSPORT_TCP}, {2, PORT_TRANSPORT_UDP}, {3, 7}, {65535, -2}}),
        Definition("Gaps", {{PORT_NONE, PORT_TRANSPORT_TCP}, {53, PORT_TRANSPORT_UDP}}),
    };
    const std::vector<PORT_COMBO_ROW> rows = GetPortDefinitionComboRows(records, false);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Columns, (Columns{"HTTP", "80", "TCP", "8080", "TCP", "", "", "", ""}));
    // A transport below 1 is TCP, anything else UDP.
    EXPECT_EQ(rows[1].Columns, (Columns{"All four", "1", "TCP", "2", "UDP", "3", "UDP", "65535", "TCP"}));
    EXPECT_EQ(rows[2].Columns, (Columns{"Gaps", "", "", "53", "UDP", "", "", "", ""}));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].ItemData, static_cast<intptr_t>(i));
}

TEST(PortDefinitionComboRows, ManualRowComesFirst)
{
    const std::vector<PORT_DEFINITION> records = {Definition("DNS", {{53, PORT_TRANSPORT_UDP}})};
    const std::vector<PORT_COMBO_ROW> rows = GetPortDefinitionComboRows(records, true);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Columns[0], "(manual)");
    EXPECT_EQ(rows[0].ItemData, PORT_COMBO_MANUAL_ITEM);
    EXPECT_EQ(rows[1].Columns[0], "DNS");
    EXPECT_EQ(rows[1].ItemData, 0);
}

// The caller's array holds fewer records than the store: only those become rows (under ASan a read
// past the array would fail the test).
TEST(PortDefinitionComboRows, ShortCallerArraySetsTheCount)
{
    CPortDefinitions store;
    store.ResetToDefaults();
    ASSERT_GT(store.GetCount(), 2);
    const auto records = std::make_unique<PORT_DEFINITION[]>(2);
    records[0] = Definition("First", {{1000, PORT_TRANSPORT_TCP}});
    records[1] = Definition("Second", {{2000, PORT_TRANSPORT_UDP}});
    const std::vector<PORT_COMBO_ROW> rows =
        GetPortDefinitionComboRows(std::span<const PORT_DEFINITION>(records.get(), 2), true);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].Columns[0], "Second");
    EXPECT_EQ(rows[2].ItemData, 1);
}

TEST(PortDefinitionComboRows, UnterminatedNameStaysInsideItsField)
{
    PORT_DEFINITION record = MakeClearedPortDefinition();
    std::memset(record.Name, 'N', sizeof(record.Name));
    record.Category = 0x41414141;  // would run on into the name if it were read as a C string
    const std::vector<PORT_COMBO_ROW> rows = GetPortDefinitionComboRows({&record, 1}, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Columns[0], std::string(sizeof(record.Name), 'N'));
}

TEST(PortDefinitionComboRows, NoRecords)
{
    EXPECT_TRUE(GetPortDefinitionComboRows({}, false).empty());
    EXPECT_EQ(GetPortDefinitionComboRows({}, true).size(), 1u);
}
