// The locking AndX command 0x24: the AndX head, the lock request and every unlock and lock range,
// in the 32-bit or the large-file form.
#include "DecoderLines.h"
#include "LocaleFormatter.h"
#include "SMBBlockFields.h"
#include "SMBCodeNames.h"
#include "SMBCommandTable.h"

namespace {

constexpr BIT_FIELD_ENTRY kLockTypes[] = {
    {0x00, 0, "(no flags)"}, {0x01, 1, "Shared"}, {0x02, 1, "Oplock Break"},
    {0x04, 1, "Change"},     {0x08, 1, "Cancel"}, {0x10, 1, "Large Files"},
};
constexpr UINT kLargeFiles = 0x10;

const CLocaleFormatter& Formatter(const CSMBDecoder& smb)
{
    static const CLocaleFormatter* english = [] {
        auto* formatter = new CLocaleFormatter("C");  // lives as long as the program
        formatter->SetUSEnglishFormat(TRUE);
        return formatter;
    }();
    return smb.Formatter() != nullptr ? *smb.Formatter() : *english;
}

// A 64-bit value sent as its high 32 bits, then its low 32 bits.
void LargeValue(CSMBBlockFields& f, CSMBDecoder& smb, HTREEITEM parent, const char* label)
{
    const CBoundedReader frame = smb.Frame();
    const size_t at = f.End();
    const uint64_t value = (static_cast<uint64_t>(frame.LE32(at)) << 32) | frame.LE32(at + 4);
    char text[LOCALE_TEXT_SIZE + 1];
    Formatter(smb).FormatInt64(static_cast<int64_t>(value), LOCALE_TEXT_SIZE, text, NUMBER_STYLE_WHOLE);
    smb.SetOffset(static_cast<int>(at));
    AddFormattedField(smb, label, parent, 8, TRUE, "%s", text);
    f.Skip(8);
}

void Ranges(CSMBBlockFields& f, CSMBDecoder& smb, UINT count, bool large, const char* title)
{
    char text[40];
    for (UINT i = 1; i <= count; ++i) {
        FormatFieldText(text, sizeof(text), "%s #%u", title, i);
        const HTREEITEM range = smb.AddExpandedField(text, f.Node(), 0);
        f.Under(range);
        f.LE16("PID:");
        if (large) {
            f.Skip(2);
            LargeValue(f, smb, range, "Offset:");
            LargeValue(f, smb, range, "Length:");
        } else {
            f.LE32("Offset:");
            f.LE32("Length:");
        }
        f.Under();
    }
}

size_t DecodeLockingAndX(CSMBDecoder& smb, HTREEITEM node, size_t block)
{
    CSMBBlockFields f(smb, node, block);
    f.AndXHead();
    if (f.IsResponse()) {
        f.Skip(f.ByteCount());
        return f.End();
    }
    f.FID();
    const UINT type = f.Bits8("Lock Type:", kLockTypes);
    f.Named8("Oplock Level:", &GetSMBOplockLevelName);
    f.LE32("Timeout:");
    const UINT unlocks = f.LE16("Number Of Unlocks:");
    const UINT locks = f.LE16("Number Of Locks:");
    f.ByteCount();
    const bool large = (type & kLargeFiles) != 0;
    Ranges(f, smb, unlocks, large, "Unlock Range");
    Ranges(f, smb, locks, large, "Lock Range");
    return f.End();
}

constexpr SMB_COMMAND_DECODER kRows[] = {
    {0x24, &DecodeLockingAndX},
};

}  // namespace

std::span<const SMB_COMMAND_DECODER> SMBLockingAndXCommand()
{
    return kRows;
}
