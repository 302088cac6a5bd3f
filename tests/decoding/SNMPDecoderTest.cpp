// The SNMP and SNMP trap decoders: the flat walk over the BER elements (lengths in short and long
// form, PDU fields by tag, object identifiers in base 128), the summaries, the hand-over entry
// used for SNMP over IPX, and every prefix of the fixture frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplicationTestSupport.h"
#include "SNMPDecoder.h"

namespace {

using namespace app_test;

// One BER element: tag, short length, contents.
Bytes Tlv(BYTE tag, const Bytes& contents)
{
    Bytes out = {tag, static_cast<BYTE>(contents.size())};
    return Join(out, contents);
}

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out = Join(out, part);
    return out;
}

Bytes Integer(BYTE value)
{
    return Tlv(0x02, {value});
}

const Bytes kSysUpTime = {0x2B, 6, 1, 2, 1, 1, 3, 0};

Bytes Binding(const Bytes& oid, const Bytes& value)
{
    return Tlv(0x30, Cat({Tlv(0x06, oid), value}));
}

// version 1 (v2c), community "public", the PDU.
Bytes Message(BYTE pduTag, const Bytes& pduContents)
{
    return Tlv(0x30, Cat({Integer(1), Tlv(0x04, Text("public")), Tlv(pduTag, pduContents)}));
}

Bytes RequestPdu(BYTE second, BYTE third, const Bytes& bindings)
{
    return Cat({Tlv(0x02, {0x12, 0x34, 0x56, 0x78}), Integer(second), Integer(third), Tlv(0x30, bindings)});
}

Bytes V1TrapPdu(BYTE generic, BYTE specific)
{
    return Cat({Tlv(0x06, {0x2B, 6, 1, 4, 1, 0x82, 0x37}), Tlv(0x40, {192, 0, 2, 7}), Integer(generic),
                Integer(specific), Tlv(0x43, {0x05}), Tlv(0x30, {})});
}

Bytes Snmp(const Bytes& payload, size_t fill = 0)
{
    return UdpFrame(40000, 161, payload, fill);
}

Bytes Trap(const Bytes& payload)
{
    return UdpFrame(40000, 162, payload);
}

struct Case {
    const char* Name;
    bool TrapDecoder;
    Bytes Frame;
    const char* Tree;
    const char* Summary;
};

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    cases.push_back({"get_response_time_ticks", false,
                     Snmp(Message(0xA2, RequestPdu(0, 0, Binding(kSysUpTime, Tlv(0x43, {0x00, 0x01, 0xE2, 0x40}))))),
                     "Simple Network Management Protocol |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 45 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA2 (Response) @55+1\n"
                     "  PDU message size | [56]   | 32 @56+1\n"
                     "  Request ID object type | [57]   | 0x02 (Integer) @57+1\n"
                     "  Request ID (length= 4) | [58]   | 305419896 (0x12345678) @58+5\n"
                     "  Error status object type | [63]   | 0x02 (Integer) @63+1\n"
                     "  Error status (length= 1) | [64]   | 0 (No error) @64+2\n"
                     "  Error index object type | [66]   | 0x02 (Integer) @66+1\n"
                     "  Error index (length= 1) | [67]   | 0 (0x0) @67+2\n"
                     "  Variable Bindings type | [69]   | 0x30 (Sequence) @69+1\n"
                     "  Variable Bindings size | [70]   | 18 @70+1\n"
                     "  Variable Binding type | [71]   | 0x30 (Sequence) @71+1\n"
                     "  Variable Binding size | [72]   | 16 @72+1\n"
                     "  VarBind object type | [73]   | 0x06 (OID) @73+1\n"
                     "  VarBind (length= 8) | [74]   | 1.3.6.1.2.1.1.3.0 @74+9\n"
                     "  VarBind object type | [83]   | 0x43 (Time Ticks) @83+1\n"
                     "  VarBind (length= 4) | [84]   | 123456 (0x1E240) @84+5\n",
                     "Response, ID: 305419896 STATUS: 0 (No error)"});
    {
        // The outer sequence with a long-form length of two bytes.
        const Bytes inner = Cat({Integer(0), Tlv(0x04, Text("pub")), Tlv(0xA0, RequestPdu(0, 0, {}))});
        const Bytes payload = Join({0x30, 0x82, 0x00, static_cast<BYTE>(inner.size())}, inner);
        cases.push_back({"outer_long_form_length", false, Snmp(payload),
                     "Simple Network Management Protocol |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object object type | [43]   | 0x82 @43+1\n"
                     "  Object size (length= 2) | [44]   | 24 @44+2\n"
                     "  Version number object type | [46]   | 0x02 (Integer) @46+1\n"
                     "  Version number (length= 1) | [47]   | 0 (0x0) @47+2\n"
                     "  Community object type | [49]   | 0x04 (Octets) @49+1\n"
                     "  Community (length= 3) | [50]   |  @50+1\n"
                     "  0000 | [51]   | 70 75 62                                          pub @51+3\n"
                     "  PDU message type | [54]   | 0xA0 (Get) @54+1\n"
                     "  PDU message size | [55]   | 14 @55+1\n"
                     "  Request ID object type | [56]   | 0x02 (Integer) @56+1\n"
                     "  Request ID (length= 4) | [57]   | 305419896 (0x12345678) @57+5\n"
                     "  Error status object type | [62]   | 0x02 (Integer) @62+1\n"
                     "  Error status (length= 1) | [63]   | 0 (No error) @63+2\n"
                     "  Error index object type | [65]   | 0x02 (Integer) @65+1\n"
                     "  Error index (length= 1) | [66]   | 0 (0x0) @66+2\n"
                     "  Variable Bindings type | [68]   | 0x30 (Sequence) @68+1\n"
                     "  Variable Bindings size | [69]   | 0 @69+1\n",
                     "Get, ID: 305419896"});
    }
    cases.push_back({"error_status_18", false, Snmp(Message(0xA2, RequestPdu(18, 1, {}))),
                     "Simple Network Management Protocol |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 27 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA2 (Response) @55+1\n"
                     "  PDU message size | [56]   | 14 @56+1\n"
                     "  Request ID object type | [57]   | 0x02 (Integer) @57+1\n"
                     "  Request ID (length= 4) | [58]   | 305419896 (0x12345678) @58+5\n"
                     "  Error status object type | [63]   | 0x02 (Integer) @63+1\n"
                     "  Error status (length= 1) | [64]   | 18 (Inconsistent name) @64+2\n"
                     "  Error index object type | [66]   | 0x02 (Integer) @66+1\n"
                     "  Error index (length= 1) | [67]   | 1 (0x1) @67+2\n"
                     "  Variable Bindings type | [69]   | 0x30 (Sequence) @69+1\n"
                     "  Variable Bindings size | [70]   | 0 @70+1\n",
                     "Response, ID: 305419896 STATUS: 18 (Inconsistent name)"});
    cases.push_back({"error_status_9", false, Snmp(Message(0xA2, RequestPdu(9, 1, {}))),
                     "Simple Network Management Protocol |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 27 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA2 (Response) @55+1\n"
                     "  PDU message size | [56]   | 14 @56+1\n"
                     "  Request ID object type | [57]   | 0x02 (Integer) @57+1\n"
                     "  Request ID (length= 4) | [58]   | 305419896 (0x12345678) @58+5\n"
                     "  Error status object type | [63]   | 0x02 (Integer) @63+1\n"
                     "  Error status (length= 1) | [64]   | 9 (unknown) @64+2\n"
                     "  Error index object type | [66]   | 0x02 (Integer) @66+1\n"
                     "  Error index (length= 1) | [67]   | 1 (0x1) @67+2\n"
                     "  Variable Bindings type | [69]   | 0x30 (Sequence) @69+1\n"
                     "  Variable Bindings size | [70]   | 0 @70+1\n",
                     "Response, ID: 305419896 STATUS: 9 (unknown)"});
    cases.push_back({"object_identifier_arcs", false,
                     Snmp(Message(0xA0, RequestPdu(0, 0, Binding({0x2B, 6, 1, 4, 1, 0x82, 0x37, 0x81, 0x80, 0x01, 0x90},
                                                                 Tlv(0x05, {}))))),

                     "Simple Network Management Protocol |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 44 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA0 (Get) @55+1\n"
                     "  PDU message size | [56]   | 31 @56+1\n"
                     "  Request ID object type | [57]   | 0x02 (Integer) @57+1\n"
                     "  Request ID (length= 4) | [58]   | 305419896 (0x12345678) @58+5\n"
                     "  Error status object type | [63]   | 0x02 (Integer) @63+1\n"
                     "  Error status (length= 1) | [64]   | 0 (No error) @64+2\n"
                     "  Error index object type | [66]   | 0x02 (Integer) @66+1\n"
                     "  Error index (length= 1) | [67]   | 0 (0x0) @67+2\n"
                     "  Variable Bindings type | [69]   | 0x30 (Sequence) @69+1\n"
                     "  Variable Bindings size | [70]   | 17 @70+1\n"
                     "  Variable Binding type | [71]   | 0x30 (Sequence) @71+1\n"
                     "  Variable Binding size | [72]   | 15 @72+1\n"
                     "  VarBind object type | [73]   | 0x06 (OID) @73+1\n"
                     "  VarBind (length= 11) | [74]   | 1.3.6.1.4.1.311.16385.16 @74+12\n"
                     "  VarBind object type | [86]   | 0x05 (NULL) @86+1\n"
                     "  VarBind (length= 0) | [87]   | (no more data) @87+1\n",
                     "Get, ID: 305419896"});
    cases.push_back({"get_bulk", false, Snmp(Message(0xA5, RequestPdu(0, 10, Binding(kSysUpTime, Tlv(0x05, {}))))),
                     "Simple Network Management Protocol |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 41 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA5 (Get Bulk) @55+1\n"
                     "  PDU message size | [56]   | 28 @56+1\n"
                     "  Request ID object type | [57]   | 0x02 (Integer) @57+1\n"
                     "  Request ID (length= 4) | [58]   | 305419896 (0x12345678) @58+5\n"
                     "  Non repeaters object type | [63]   | 0x02 (Integer) @63+1\n"
                     "  Non repeaters (length= 1) | [64]   | 0 (0x0) @64+2\n"
                     "  Max repetitions object type | [66]   | 0x02 (Integer) @66+1\n"
                     "  Max repetitions (length= 1) | [67]   | 10 (0xA) @67+2\n"
                     "  Variable Bindings type | [69]   | 0x30 (Sequence) @69+1\n"
                     "  Variable Bindings size | [70]   | 14 @70+1\n"
                     "  Variable Binding type | [71]   | 0x30 (Sequence) @71+1\n"
                     "  Variable Binding size | [72]   | 12 @72+1\n"
                     "  VarBind object type | [73]   | 0x06 (OID) @73+1\n"
                     "  VarBind (length= 8) | [74]   | 1.3.6.1.2.1.1.3.0 @74+9\n"
                     "  VarBind object type | [83]   | 0x05 (NULL) @83+1\n"
                     "  VarBind (length= 0) | [84]   | (no more data) @84+1\n",
                     "Get Bulk, ID: 305419896"});
    cases.push_back({"v1_trap_read_as_request", false, Snmp(Message(0xA4, V1TrapPdu(6, 1))),
                     "Simple Network Management Protocol |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 39 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA4 (V1 Trap) @55+1\n"
                     "  PDU message size | [56]   | 26 @56+1\n"
                     "  Request ID object type | [57]   | 0x06 (OID) @57+1\n"
                     "  Request ID (length= 7) | [58]   | 1.3.6.1.4.1.311 @58+8\n"
                     "  Error status object type | [66]   | 0x40 (IP Address) @66+1\n"
                     "  Error status (length= 4) | [67]   | 192.0.2.7 @67+5\n"
                     "  Error index object type | [72]   | 0x02 (Integer) @72+1\n"
                     "  Error index (length= 1) | [73]   | 6 (0x6) @73+2\n"
                     "  Variable Bindings object type | [75]   | 0x02 (Integer) @75+1\n"
                     "  Variable Bindings (length= 1) | [76]   | 1 (0x1) @76+2\n"
                     "  Variable Binding object type | [78]   | 0x43 (Time Ticks) @78+1\n"
                     "  Variable Binding (length= 1) | [79]   | 5 (0x5) @79+2\n"
                     "  VarBind type | [81]   | 0x30 (Sequence) @81+1\n"
                     "  VarBind size | [82]   | 0 @82+1\n",
                     "V1 Trap, ID: 0"});
    cases.push_back({"opaque_exception_and_address_values", false,
                     Snmp(Message(0xA2, RequestPdu(0, 0,
                                                   Cat({Binding(kSysUpTime, Tlv(0x44, {0xDE, 0xAD})),
                                                        Binding(kSysUpTime, Tlv(0x81, {})),
                                                        Binding(kSysUpTime, Tlv(0x40, {10, 1, 2, 3}))})))),

                     "Simple Network Management Protocol |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 75 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA2 (Response) @55+1\n"
                     "  PDU message size | [56]   | 62 @56+1\n"
                     "  Request ID object type | [57]   | 0x02 (Integer) @57+1\n"
                     "  Request ID (length= 4) | [58]   | 305419896 (0x12345678) @58+5\n"
                     "  Error status object type | [63]   | 0x02 (Integer) @63+1\n"
                     "  Error status (length= 1) | [64]   | 0 (No error) @64+2\n"
                     "  Error index object type | [66]   | 0x02 (Integer) @66+1\n"
                     "  Error index (length= 1) | [67]   | 0 (0x0) @67+2\n"
                     "  Variable Bindings type | [69]   | 0x30 (Sequence) @69+1\n"
                     "  Variable Bindings size | [70]   | 48 @70+1\n"
                     "  Variable Binding type | [71]   | 0x30 (Sequence) @71+1\n"
                     "  Variable Binding size | [72]   | 14 @72+1\n"
                     "  VarBind object type | [73]   | 0x06 (OID) @73+1\n"
                     "  VarBind (length= 8) | [74]   | 1.3.6.1.2.1.1.3.0 @74+9\n"
                     "  VarBind object type | [83]   | 0x44 (Opaque) @83+1\n"
                     "  VarBind (length= 2) | [84]   |  @84+1\n"
                     "  0000 | [85]   | DE AD                                             .. @85+2\n"
                     "  Variable Binding type | [87]   | 0x30 (Sequence) @87+1\n"
                     "  Variable Binding size | [88]   | 12 @88+1\n"
                     "  VarBind object type | [89]   | 0x06 (OID) @89+1\n"
                     "  VarBind (length= 8) | [90]   | 1.3.6.1.2.1.1.3.0 @90+9\n"
                     "  VarBind object type | [99]   | 0x81 (unknown) @99+1\n"
                     "  VarBind (length= 0) | [100]   |  @100+1\n"
                     "  Variable Binding type | [101]   | 0x30 (Sequence) @101+1\n"
                     "  Variable Binding size | [102]   | 16 @102+1\n"
                     "  VarBind object type | [103]   | 0x06 (OID) @103+1\n"
                     "  VarBind (length= 8) | [104]   | 1.3.6.1.2.1.1.3.0 @104+9\n"
                     "  VarBind object type | [113]   | 0x40 (IP Address) @113+1\n"
                     "  VarBind (length= 4) | [114]   | 10.1.2.3 @114+5\n",
                     "Response, ID: 305419896 STATUS: 0 (No error)"});
    cases.push_back({"fill_bytes_after_message", false, Snmp(Message(0xA1, RequestPdu(0, 0, {})), 5),
                     "Simple Network Management Protocol |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 27 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA1 (Get Next) @55+1\n"
                     "  PDU message size | [56]   | 14 @56+1\n"
                     "  Request ID object type | [57]   | 0x02 (Integer) @57+1\n"
                     "  Request ID (length= 4) | [58]   | 305419896 (0x12345678) @58+5\n"
                     "  Error status object type | [63]   | 0x02 (Integer) @63+1\n"
                     "  Error status (length= 1) | [64]   | 0 (No error) @64+2\n"
                     "  Error index object type | [66]   | 0x02 (Integer) @66+1\n"
                     "  Error index (length= 1) | [67]   | 0 (0x0) @67+2\n"
                     "  Variable Bindings type | [69]   | 0x30 (Sequence) @69+1\n"
                     "  Variable Bindings size | [70]   | 0 @70+1\n"
                     "Extra Bytes |  | \n"
                     "  0000 | [71]   | 00 00 00 00 00                                    ..... @71+5\n",
                     "Get Next, ID: 305419896"});
    cases.push_back({"unknown_pdu_tag", false, Snmp(Message(0x77, RequestPdu(0, 0, {}))),
                     "Simple Network Management Protocol |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 27 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0x77 (unknown) @55+1\n"
                     "  PDU message size | [56]   | 14 @56+1\n"
                     "  Request ID object type | [57]   | 0x02 (Integer) @57+1\n"
                     "  Request ID (length= 4) | [58]   | 305419896 (0x12345678) @58+5\n"
                     "  Error status object type | [63]   | 0x02 (Integer) @63+1\n"
                     "  Error status (length= 1) | [64]   | 0 (No error) @64+2\n"
                     "  Error index object type | [66]   | 0x02 (Integer) @66+1\n"
                     "  Error index (length= 1) | [67]   | 0 (0x0) @67+2\n"
                     "  Variable Bindings type | [69]   | 0x30 (Sequence) @69+1\n"
                     "  Variable Bindings size | [70]   | 0 @70+1\n",
                     "Malformed packet"});
    cases.push_back({"empty_sequence", false, Snmp({0x30, 0x00}),
                     "Simple Network Management Protocol |  | \n"
                     "  0000 | [42]   | 30 00                                             0. @42+2\n",
                     "Malformed packet"});
    cases.push_back({"outer_size_past_frame", false, Snmp({0x30, 0x40, 0x02, 0x01, 0x00, 0x04, 0x00, 0xA0, 0x00}),
                     "Simple Network Management Protocol |  | \n"
                     "  [Object size error] | [42]   | Invalid Object size specified. @42+9\n",
                     "Get, ID: 4294967295"});
    cases.push_back({"trap_enterprise_specific", true, Trap(Message(0xA4, V1TrapPdu(6, 1))),
                     "SNMP Traps |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 39 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA4 (V1 Trap) @55+1\n"
                     "  PDU message size | [56]   | 26 @56+1\n"
                     "  Enterprise object object type | [57]   | 0x06 (OID) @57+1\n"
                     "  Enterprise object (length= 7) | [58]   | 1.3.6.1.4.1.311 @58+8\n"
                     "  Agent address object type | [66]   | 0x40 (IP Address) @66+1\n"
                     "  Agent address (length= 4) | [67]   | 192.0.2.7 @67+5\n"
                     "  Trap type object type | [72]   | 0x02 (Integer) @72+1\n"
                     "  Trap type (length= 1) | [73]   | 6 (0x6) @73+2\n"
                     "  Specific trap type object type | [75]   | 0x02 (Integer) @75+1\n"
                     "  Specific trap type (length= 1) | [76]   | 1 (0x1) @76+2\n"
                     "  Timestamp object type | [78]   | 0x43 (Time Ticks) @78+1\n"
                     "  Timestamp (length= 1) | [79]   | 5 (0x5) @79+2\n"
                     "  Variable Bindings type | [81]   | 0x30 (Sequence) @81+1\n"
                     "  Variable Bindings size | [82]   | 0 @82+1\n",
                     "MSG: 0xA4 (V1 Trap) TYPE: 6 (Enterprise specific) SPCF: 1"});
    cases.push_back({"trap_generic_seven", true, Trap(Message(0xA4, V1TrapPdu(7, 1))),
                     "SNMP Traps |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 39 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA4 (V1 Trap) @55+1\n"
                     "  PDU message size | [56]   | 26 @56+1\n"
                     "  Enterprise object object type | [57]   | 0x06 (OID) @57+1\n"
                     "  Enterprise object (length= 7) | [58]   | 1.3.6.1.4.1.311 @58+8\n"
                     "  Agent address object type | [66]   | 0x40 (IP Address) @66+1\n"
                     "  Agent address (length= 4) | [67]   | 192.0.2.7 @67+5\n"
                     "  Trap type object type | [72]   | 0x02 (Integer) @72+1\n"
                     "  Trap type (length= 1) | [73]   | 7 (0x7) @73+2\n"
                     "  Specific trap type object type | [75]   | 0x02 (Integer) @75+1\n"
                     "  Specific trap type (length= 1) | [76]   | 1 (0x1) @76+2\n"
                     "  Timestamp object type | [78]   | 0x43 (Time Ticks) @78+1\n"
                     "  Timestamp (length= 1) | [79]   | 5 (0x5) @79+2\n"
                     "  Variable Bindings type | [81]   | 0x30 (Sequence) @81+1\n"
                     "  Variable Bindings size | [82]   | 0 @82+1\n",
                     "MSG: 0xA4 (V1 Trap) Malformed packet"});
    cases.push_back({"trap_version_2", true,
                     Trap(Message(0xA7, RequestPdu(0, 0, Binding(kSysUpTime, Tlv(0x43, {0x10}))))),
                     "SNMP Traps |  | \n"
                     "  Object type | [42]   | 0x30 (Sequence) @42+1\n"
                     "  Object size | [43]   | 42 @43+1\n"
                     "  Version number object type | [44]   | 0x02 (Integer) @44+1\n"
                     "  Version number (length= 1) | [45]   | 1 (0x1) @45+2\n"
                     "  Community object type | [47]   | 0x04 (Octets) @47+1\n"
                     "  Community (length= 6) | [48]   |  @48+1\n"
                     "  0000 | [49]   | 70 75 62 6C 69 63                                 public @49+6\n"
                     "  PDU message type | [55]   | 0xA7 (V2 Trap) @55+1\n"
                     "  PDU message size | [56]   | 29 @56+1\n"
                     "  Request ID object type | [57]   | 0x02 (Integer) @57+1\n"
                     "  Request ID (length= 4) | [58]   | 305419896 (0x12345678) @58+5\n"
                     "  Error status object type | [63]   | 0x02 (Integer) @63+1\n"
                     "  Error status (length= 1) | [64]   | 0 (No error) @64+2\n"
                     "  Error index object type | [66]   | 0x02 (Integer) @66+1\n"
                     "  Error index (length= 1) | [67]   | 0 (0x0) @67+2\n"
                     "  Variable Bindings type | [69]   | 0x30 (Sequence) @69+1\n"
                     "  Variable Bindings size | [70]   | 15 @70+1\n"
                     "  Variable Binding type | [71]   | 0x30 (Sequence) @71+1\n"
                     "  Variable Binding size | [72]   | 13 @72+1\n"
                     "  VarBind object type | [73]   | 0x06 (OID) @73+1\n"
                     "  VarBind (length= 8) | [74]   | 1.3.6.1.2.1.1.3.0 @74+9\n"
                     "  VarBind object type | [83]   | 0x43 (Time Ticks) @83+1\n"
                     "  VarBind (length= 1) | [84]   | 16 (0x10) @84+2\n",
                     "MSG: 0xA7 (V2 Trap) ID: 305419896 STATUS: 0 (No error)"});
    return cases;
}

class SNMPDecode : public ::testing::TestWithParam<Case> {
protected:
    InstalledServices m_Services;
    CSNMPDecoder m_SNMP;
    CSNMPTrapDecoder m_Trap;
};

TEST_P(SNMPDecode, TreeAndSummary)
{
    const Case& c = GetParam();
    const AppResult result = RunDecoder(c.TrapDecoder ? static_cast<CSNMPDecoder&>(m_Trap) : m_SNMP, c.Frame);
    EXPECT_TRUE(result.Recognised);
    EXPECT_EQ(result.Tree, c.Tree);
    EXPECT_EQ(result.Summary, c.Summary);
    EXPECT_EQ(result.End, static_cast<int>(c.Frame.size()));
}

INSTANTIATE_TEST_SUITE_P(Messages, SNMPDecode, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

TEST(SNMPDecoder, ObjectIdentifierText)
{
    const struct {
        Bytes Contents;
        const char* Text;
    } rows[] = {
        {{0x2B}, "1.3"},
        {{0x2B, 0x82, 0x37}, "1.3.311"},
        {{0x2B, 0x81, 0x80, 0x01}, "1.3.16385"},
        {{0x2B, 0x80, 0x01}, "1.3.1"},
        // A last byte that still says "more": what was gathered, nothing read past the contents.
        {{0x2B, 0x06, 0x81}, "1.3.6.1"},
        {{0x55, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, "2.5.4294967295"},
    };
    for (const auto& row : rows) {
        char text[260];
        EXPECT_STREQ(CSNMPDecoder::FormatObjectIdentifier(row.Contents.data(), static_cast<UINT>(row.Contents.size()),
                                                         text, sizeof(text)),
                     row.Text);
    }
    // Many arcs are cut at the buffer's end.
    const Bytes many(400, 0x7F);
    char text[260];
    CSNMPDecoder::FormatObjectIdentifier(many.data(), static_cast<UINT>(many.size()), text, sizeof(text));
    EXPECT_EQ(std::string(text).size(), 259u);
}

// The IPX decoder's hand-over: the message's lines under the title it gives, from the offset it sets.
TEST(SNMPDecoder, DecodeMessageFromAnotherDecoder)
{
    const Bytes payload = Message(0xA0, RequestPdu(0, 0, {}));
    Bytes frame = FrameBuilder().Ethernet(0x8137).Fill(30, 0).Get();
    frame = Join(frame, payload);
    DecodeRun run(frame);
    CProtocolDecoder ipx;
    ipx.SetOutput(&run.Tree, nullptr, FALSE);
    ipx.Attach(&run.Packet, 0);
    CSNMPDecoder snmp;
    ipx.ShareOutput(&snmp);
    ipx.SharePacket(&snmp, 44);
    const HTREEITEM node = snmp.DecodeMessage("Simple Network Management Protocol (SNMP)", &run.Packet,
                                              run.Record.Frame() + 44,
                                              static_cast<UINT>(payload.size()));
    EXPECT_NE(node, 0u);
    EXPECT_EQ(snmp.GetOffset(), static_cast<int>(frame.size()));
    EXPECT_EQ(run.Text().rfind("Simple Network Management Protocol (SNMP) |  | \n  Object type | [44]", 0), 0u)
        << run.Text();
}

TEST(SNMPDecoder, EveryPrefixStaysInsideTheFrame)
{
    InstalledServices services;
    CSNMPDecoder snmp;
    CSNMPTrapDecoder trap;
    for (const Case& c : Cases())
        ExpectEveryPrefixInside(c.TrapDecoder ? static_cast<CProtocolDecoder&>(trap) : snmp, c.Frame, c.Name);
}

}  // namespace
