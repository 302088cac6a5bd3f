#include "CodeNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "IPProtocols.h"
#include "NTStatusNames.h"

namespace {

constexpr const char* kUnknown = "unknown";

// Tables end with a row whose name is null.
constexpr CODE_NAME_ENTRY kDNSTypes[] = {
    {1, "A"},
    {2, "NS"},
    {3, "MD"},
    {4, "MF"},
    {5, "CNAME"},
    {6, "SOA"},
    {7, "MB"},
    {8, "MG"},
    {9, "MR"},
    {10, "NULL"},
    {11, "WKS"},
    {12, "PTR"},
    {13, "HINFO"},
    {14, "MINFO"},
    {15, "MX"},
    {16, "TXT"},
    {17, "RP"},
    {18, "AFSDB"},
    {19, "X25"},
    {20, "ISDN"},
    {21, "RT"},
    {22, "NSAP"},
    {23, "NSAP-PTR"},
    {24, "SIG"},
    {25, "KEY"},
    {26, "PX"},
    {27, "GPOS"},
    {28, "AAAA"},
    {29, "LOC"},
    {30, "NXT"},
    {31, "EID"},
    {32, "NIMLOC"},
    {33, "SRV"},
    {34, "ATMA"},
    {35, "NAPTR"},
    {36, "KX"},
    {37, "CERT"},
    {38, "A6"},
    {39, "DNAME"},
    {40, "SINK"},
    {41, "OPT"},
    {42, "APL"},
    {43, "DS"},
    {44, "SSHFP"},
    {45, "IPSECKEY"},
    {46, "RRSIG"},
    {47, "NSEC"},
    {48, "DNSKEY"},
    {49, "DHCID"},
    {99, "SPF"},
    {100, "UINFO"},
    {101, "UID"},
    {102, "GID"},
    {103, "UNSPEC"},
    {249, "TKEY"},
    {250, "TSIG"},
    {251, "IXFR"},
    {252, "AXFR"},
    {253, "MAILB"},
    {254, "MAILA"},
    {255, "ALL"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kDNSClasses[] = {{1, "IN"}, {2, "CS"}, {3, "CH"}, {4, "HS"}, {0, nullptr}};

constexpr CODE_NAME_ENTRY kPPPoECodes[] = {
    {0x07, "PADO"}, {0x09, "PADI"}, {0x19, "PADR"}, {0x65, "PADS"}, {0xA7, "PADT"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kPPPProtocols[] = {
    {0x0021, "TCP/IP"}, {0xC021, "LCP"}, {0xC023, "PAP"}, {0xC025, "LQR"}, {0xC223, "CHAP"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kIPXPacketTypes[] = {
    {1, "Router Information"}, {2, "Echo"}, {3, "Error"}, {4, "Packet Exchange"}, {5, "Sequenced Packet"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kIPXTypeFields[] = {
    {0, "IPX"}, {1, "RIP"}, {2, "Echo"}, {3, "Error"}, {4, "PEP"}, {5, "SPX/SPX II"},
    {16, "Experimental"}, {17, "NCP"}, {18, "Experimental"}, {19, "Experimental"},
    {20, "NetBIOS Broadcast"},
    {21, "Experimental"}, {22, "Experimental"}, {23, "Experimental"}, {24, "Experimental"},
    {25, "Experimental"}, {26, "Experimental"}, {27, "Experimental"}, {28, "Experimental"},
    {29, "Experimental"}, {30, "Experimental"}, {31, "Experimental"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kSNMPErrors[] = {
    {0, "No error"}, {1, "Too big"}, {2, "No such name"}, {3, "Bad value"}, {4, "Read only"},
    {5, "General error"}, {6, "No access"}, {7, "Wrong type"}, {8, "Wrong length"}, {11, "No creation"},
    {12, "Inconsistent value"}, {13, "Resource not available"}, {14, "Commit failed"}, {15, "Undo failed"},
    {16, "Authorization error"}, {17, "Not writable"}, {18, "Inconsistent name"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kSNMPTraps[] = {
    {0, "Cold start"}, {1, "Warm start"}, {2, "Link down"}, {3, "Link up"}, {4, "Authentication failure"},
    {5, "EGP neighbor loss"}, {6, "Enterprise specific"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kSNMPTypes[] = {
    {2, "Integer"}, {3, "Bits"}, {4, "Octets"}, {5, "NULL"}, {6, "OID"}, {48, "Sequence"},
    {64, "IP Address"}, {65, "32 bit Counter"}, {66, "32 bit Gauge"}, {67, "Time Ticks"}, {68, "Opaque"},
    {70, "64 bit Counter"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kSNMPPdus[] = {
    {160, "Get"}, {161, "Get Next"}, {162, "Response"}, {163, "Set"}, {164, "V1 Trap"}, {165, "Get Bulk"},
    {166, "Inform"}, {167, "V2 Trap"}, {168, "Report"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kIGMPTypes[] = {
    {3, "DVMRP"}, {17, "Membership Query"}, {18, "V1 Membership Report"}, {19, "DVMRP"}, {20, "PIM V1"},
    {21, "Cisco Trace Message"}, {22, "V2 Membership Report"}, {23, "Leave Group"},
    {30, "Traceroute Response"}, {31, "Traceroute"}, {34, "V3 Membership Report"},
    {36, "Router Advertisement"}, {37, "Router Solicitation"}, {38, "Router Termination"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kDVMRPSubtypes[] = {
    {1, "Response"}, {2, "Request"}, {3, "Non-membership Report"}, {4, "Non-membership Cancellation"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kDVMRPCommands[] = {
    {0, "NULL"}, {2, "Address family indicator:"}, {3, "Subnet mask(s)"}, {4, "Metric"}, {5, "Flags0"},
    {6, "Infinity"}, {7, "Destination address"}, {8, "Requested destination address"},
    {9, "Non-membership report"}, {10, "Non-membership report cancel"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kEIGRPOpcodes[] = {
    {1, "Update"}, {2, "Request"}, {3, "Query"}, {4, "Reply"}, {5, "Hello"}, {6, "IPX/SAP Update"},
    {255, "Acknowledge"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNLSPPackets[] = {
    {15, "LAN Hello"}, {17, "WAN Hello"}, {18, "Link State Packet"}, {24, "Complete Sequence Number Packet"},
    {26, "Partial Sequence Number Packet"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kIPXWANOptions[] = {
    {0, "Routing Type"}, {1, "RIP/SAP Info Exchange"}, {2, "NLSP Information"}, {3, "NLSP Raw Throughput"},
    {4, "Extended node ID"}, {5, "Node Number"}, {6, "MTU Size"}, {128, "Compression"}, {255, "Pad"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kIPXWANPackets[] = {
    {0, "Timer Request"}, {1, "Timer Response"}, {2, "Information Request"}, {3, "Information Response"},
    {4, "Throughput Request"}, {5, "Throughput Response"}, {6, "Delay Request"}, {7, "Delay Response"},
    {255, "Negative Acknowledgement"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNCPRequestTypes[] = {
    {0x1111, "Connection Request"}, {0x2222, "Request"}, {0x3333, "Reply"}, {0x5555, "Destroy Connection"},
    {0x7777, "Burst mode Read/Write"}, {0x9999, "Request being Processed"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kRequestResponse[] = {{1, "Request"}, {2, "Response"}, {0, nullptr}};

constexpr CODE_NAME_ENTRY kSAPQueries[] = {
    {1, "General Service Request"}, {2, "General Service Response"}, {3, "Nearest Service Request"},
    {4, "Nearest Service Response"}, {12, "General Specific Service Request"},
    {13, "General Specific Service Response"}, {14, "Nearest Specific Service Request"},
    {15, "Nearest Specific Service Response"}, {0, nullptr},
};

// Row 0 says "Unknown" with a capital U, unlike the default for unlisted types.
constexpr CODE_NAME_ENTRY kSAPServerTypes[] = {
    {0x0000, "Unknown"},
    {0x0001, "User"},
    {0x0002, "User Group"},
    {0x0003, "Print Queue or Print Group"},
    {0x0004, "File Server- SLIST source"},
    {0x0005, "Job Server"},
    {0x0006, "Gateway"},
    {0x0007, "Print Server"},
    {0x0008, "Archive Queue"},
    {0x0009, "Archive Server"},
    {0x000A, "Job Queue"},
    {0x000B, "Administration"},
    {0x000F, "Novell TI-RPC"},
    {0x0017, "Diagnostics"},
    {0x0020, "NetBIOS"},
    {0x0021, "NAS SNA Gateway"},
    {0x0023, "NACS Asynchronous Gateway"},
    {0x0024, "Remote Bridge or Routing Service"},
    {0x0026, "Bridge Server or Asynchronous Bridge Server"},
    {0x0027, "TCP/IP Gateway Server"},
    {0x0028, "Eicon Point to Point X.25 Bridge Server"},
    {0x0029, "Eicon 3270 Gateway"},
    {0x002C, "PC Chalkboard"},
    {0x002D, "Time Synchronization Server"},
    {0x002E, "ARCserve 5.0/Palindrome Backup Director"},
    {0x0043, "Synoptics 281x Advanced SNMP Agent"},
    {0x0045, "DI3270 Gateway"},
    {0x0047, "Advertising Print Server"},
    {0x004A, "NetBlazer Modems"},
    {0x004B, "Btrieve VAP/NLM 5.0"},
    {0x004C, "Netware SQL VAP/NLM Server"},
    {0x004D, "Xtree Network Version Netware XTree"},
    {0x0050, "Btrieve VAP 4.11"},
    {0x0052, "Cubix QuickLink"},
    {0x0053, "Print Queue User"},
    {0x0058, "Multipoint X.25 Eicon Router"},
    {0x0064, "ARCserve"},
    {0x0066, "ARCserve 3.0"},
    {0x0072, "WAN Copy Utility"},
    {0x007A, "TES-Netware for VMS"},
    {0x0098, "Netware Access Server- Asynchronous gateway"},
    {0x009A, "Netware for VMS II or Named Pipe Server"},
    {0x009B, "Netware Access Server"},
    {0x00A1, "Powerchute APC UPS NLM"},
    {0x00AC, "Compaq IDA Status Monitor"},
    {0x0102, "LAN Protect Bindery"},
    {0x0103, "Oracle DataBase Server"},
    {0x010F, "Novell SNA Gateway"},
    {0x0111, "Test Server"},
    {0x0112, "HP Print Server"},
    {0x0114, "CSA MUX"},
    {0x0115, "CSA LCA"},
    {0x0116, "CSA CM"},
    {0x0117, "CSA SMA"},
    {0x0118, "CSA DBA"},
    {0x0119, "CSA NMA"},
    {0x011A, "CSA SSA"},
    {0x011B, "CSA STATUS"},
    {0x011E, "CSA APPC"},
    {0x0126, "SNA TEST SSA Profile"},
    {0x012A, "CSA TRACE"},
    {0x012B, "Netware for SAA"},
    {0x012E, "IKARUS virus scan utility"},
    {0x0130, "Communications Executive"},
    {0x0133, "Netware Naming Services Domain"},
    {0x0135, "Netware Naming Services Profile"},
    {0x0137, "Netware 386/NNS Print Queue"},
    {0x0141, "Vap/Intel LAN Spool Server"},
    {0x0152, "IRMALAN Gateway"},
    {0x0154, "Named Pipe Server"},
    {0x0166, "NetWare Management"},
    {0x0168, "Intel CAS Talk Server"},
    {0x0173, "Compaq"},
    {0x0174, "Compaq SNMP Agent"},
    {0x0175, "Compaq"},
    {0x0180, "XTree Server or XTree Tools"},
    {0x018A, "NASI services broadcast server"},
    {0x01B0, "GARP Gateway"},
    {0x01B1, "Lan Support Group Binfview"},
    {0x01BF, "Intel LanDesk Manager"},
    {0x01CB, "Shiva NetModem/E"},
    {0x01CC, "Shiva LanRover/E"},
    {0x01CD, "Shiva LanRover/T"},
    {0x01CE, "Shiva Universal"},
    {0x01D8, "Castelle FAXPress Server"},
    {0x01DA, "Castelle LANPress Print Server"},
    {0x01DC, "Castille FAX/Xerox 7033 Fax Server/Excel Lan Fax"},
    {0x0233, "NMS Agent or Netware Management Agent"},
    {0x0237, "NMS IPX Discovery/LANtern Read-Write Channel"},
    {0x0238, "NMS IP Discovery/LANtern Trap-Alarm Channel"},
    {0x024E, "Netware Connect"},
    {0x024F, "NASI server broadcast"},
    {0x026A, "Network Management Service Console"},
    {0x026B, "Time Synchronization Server- Netware 4.x"},
    {0x0278, "Directory Server- Netware 4.x"},
    {0x027B, "Netware Management Agent"},
    {0x0280, "Novell File and Printer Sharing Service for PC"},
    {0x0304, "Novell SAA Gateway"},
    {0x030A, "Galacticomm's Worldgroup Server"},
    {0x030C, "Intel Netport 2/HP JetDirect/HP Quicksilver"},
    {0x0320, "Attachmate Gateway"},
    {0x0328, "WATCOM SQL server"},
    {0x0335, "MultiTech Systems Multisynch Comm Server"},
    {0x0343, "Xylogics Remote Access Server or LAN Modem"},
    {0x0355, "Arcada Backup Exec"},
    {0x037F, "ViruSafe Notify"},
    {0x0386, "HP Bridge"},
    {0x0387, "HP Hub"},
    {0x0394, "NetWare SAA Gateway"},
    {0x039B, "Lotus Notes"},
    {0x03B7, "Certus Anti Virus NLM"},
    {0x03C4, "Cheyenne ARCserve 4.0"},
    {0x03C7, "Intel LANspool 3.5"},
    {0x03D7, "lexmark printer server- type 4033-011"},
    {0x03D8, "lexmark XLE printer server- type 4033-301"},
    {0x03DD, "Banyan ENS for Netware Client NLM"},
    {0x03DE, "Gupta Sequel Base Server or NetWare SQL"},
    {0x03E1, "Univel Unixware"},
    {0x03E4, "Univel Unixware"},
    {0x03FC, "Intel Netport"},
    {0x03FD, "Intel Print SErver Queue"},
    {0x0414, "DPI NET Silicon"},
    {0x0429, "Brightworks Site Lock Virus"},
    {0x0444, "Microsoft NT SNA Server"},
    {0x0448, "Oracle"},
    {0x044C, "ARCserve 5.01"},
    {0x045A, "QMS Printers"},
    {0x045B, "Dell SCSI Array Monitor"},
    {0x0491, "NetBlazer Modems"},
    {0x04AC, "On-Time Scheduler NLM"},
    {0x04B0, "Meridian CD-Net"},
    {0x0520, "\tSite Lock Checks"},
    {0x0529, "Brightworks Site Lock Checks"},
    {0x052D, "Citrix OS/2 App Server"},
    {0x0535, "Tektronix"},
    {0x056B, "IBM 8235 modem server"},
    {0x056C, "Shiva LanRover/E PLUS"},
    {0x056D, "Shiva LanRover/T PLUS"},
    {0x0580, "McAfee's NetShield anti-virus"},
    {0x05B8, "NLM to workstation communication"},
    {0x05BA, "Compatible Systems Routers"},
    {0x05BE, "Cheyenne Hierarchical Storage Manager"},
    {0x0606, "JCWatermark Imaging"},
    {0x060C, "AXIS Network Printer"},
    {0x0621, "IBM AntiVirus NLM"},
    {0x0640, " Microsoft Gateway Services for NetWare"},
    {0x064E, "Microsoft Internet Information Server"},
    {0x067B, "Microsoft Win95/98 File and Print Sharing for NetWare"},
    {0x067C, "Microsoft Win95/98 File and Print Sharing for NetWare"},
    {0x076C, "Xerox"},
    {0x079B, "Shiva LanRover/E 115"},
    {0x079C, "Shiva LanRover/T 115"},
    {0x07B4, "Cubix WorldDesk"},
    {0x07C1, "Quarterdeck IWare Connect V3.x NLM"},
    {0x07C2, "Quarterdeck IWare Connect V2.x NLM"},
    {0x0824, "Shiva LanRover Access Switch/E"},
    {0x086A, "ISSC collector NLMs"},
    {0x087F, "ISSC DAS agent for AIX"},
    {0x0880, "Intel Netport PRO"},
    {0x0881, "Intel Netport PRO"},
    {0x0B29, "Site Lock"},
    {0x0C29, "Site Lock Applications"},
    {0x0C2C, "Licensing Server"},
    {0x2380, "LAI Site Lock"},
    {0x238C, "Meeting Maker"},
    {0x4808, "Site Lock Server/Site Lock Metering VAP/NLM"},
    {0x5555, "Site Lock User"},
    {0x6312, "Tapeware"},
    {0x6F00, "Rabbit 3270 Gateway"},
    {0x8002, "Intel/LANPort NetPort Printers"},
    {0x8008, "WordPerfect Network Version"},
    {0x8202, "Service Registry Service"},
    {0x85BE, "Cisco EIGRP"},
    {0x9000, "McAfee's NetShield anti-virus"},
    {0xB6A8, "Ocean Isle Reachout Remote Control"},
    {0xF11F, "Site Lock Metering VAP/NLM"},
    {0xF1FF, "Site Lock"},
    {0xF503, "Microsoft SQL Server"},
    {0xF905, "IBM Time and Place/2 application"},
    {0xFBFB, "TopCall III fax server"},
    {0xFFFF, "Any Service or Wildcard"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNetBEUICommands[] = {
    {0, "Name Query"}, {1, "Name Query"}, {2, "Name Query Response"}, {3, "Check Name"}, {4, "Name in Use"},
    {5, "De-register Name"}, {6, "Session Data"}, {7, "Session End"}, {8, "Session End Ack"},
    {9, "Status Query"}, {10, "Status Response"}, {11, "Directed Datagram"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNetBIOSSuffixes[] = {
    {0x00, "Workstation Service"},
    {0x01, "Browser"},
    {0x03, "Messenger Service"},
    {0x05, "Forwarded name"},
    {0x06, "RAS Server Service"},
    {0x1B, "Domain Master Browser"},
    {0x1C, "Domain Controller"},
    {0x1D, "Local Master Browser"},
    {0x1E, "Browser Service Elections"},
    {0x1F, "NetDDE Service"},
    {0x20, "File Server Service"},
    {0x21, "RAS Client Service"},
    {0x22, "Exchange Interchange"},
    {0x23, "Exchange Store"},
    {0x24, "Exchange Directory"},
    {0x2B, "Lotus Notes Server Service"},
    {0x2F, "Lotus Notes"},
    {0x30, "Modem Sharing Server"},
    {0x31, "Modem Sharing Client"},
    {0x33, "Lotus Notes"},
    {0x42, "McAfee Antivirus"},
    {0x43, "SMS Clients Remote Control"},
    {0x44, "SMS Administrators Remote Control"},
    {0x45, "SMS Clients Remote Chat"},
    {0x46, "SMS Clients Remote Transfer"},
    {0x4C, "DEC Pathworks TCP/IP"},
    {0x52, "DEC Pathworks TCP/IP"},
    {0x6A, "Microsoft Exchange IMC"},
    {0x87, "Microsoft Exchange MTA"},
    {0xBE, "Network Monitor Agent"},
    {0xBF, "Network Monitor Application"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNBNSOpcodes[] = {
    {0, "Query"}, {5, "Registration"}, {6, "Release"}, {7, "WACK"}, {8, "Refresh"}, {9, "Refresh <ALT>"},
    {15, "Multi-homed registration"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNBNSResults[] = {
    {0, "no error"}, {1, "Format error"}, {2, "Server failure"}, {3, "Requested name does not exist"},
    {4, "Request not implemented"}, {5, "Request was refused"}, {6, "Name owned by another node"},
    {7, "Name in conflict"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNBDSTypes[] = {
    {16, "Direct unique"}, {17, "Direct group"}, {18, "Broadcast"}, {19, "Error"}, {20, "Query request"},
    {21, "Positive query response"}, {22, "Negative query response"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNBDSErrors[] = {
    {0, "no error"}, {130, "Destination name not present"}, {131, "Invalid source name format"},
    {132, "Invalid destination name format"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNBSSPacketTypes[] = {
    {0, "Message"}, {129, "Request"}, {130, "Positive Response"}, {131, "Negative Response"},
    {132, "Retarget Response"}, {133, "Keep Alive"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNBSSErrors[] = {
    {0, "no error"}, {128, "Not listening on called name"}, {129, "Not listening on calling name"},
    {130, "Called name not present"}, {131, "Called name present, insufficent resources"},
    {143, "Unspecified error"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNetBIOSCommands[] = {
    {0, "Add Group Name Query"}, {1, "Add name query"}, {2, "Name in conflict"}, {3, "Status Query"},
    {7, "Terminate Trace"}, {8, "Datagram"}, {9, "Broadcast Datagram"}, {10, "Name Query"},
    {13, "Add Name Response"}, {14, "Name Recognized"}, {15, "Status Response"}, {19, "Terminate Trace"},
    {20, "Data Ack"}, {21, "Data First Middle"}, {22, "Data Only Last"}, {23, "Session Confirm"},
    {24, "Session End"}, {25, "Session Initialize"}, {26, "No Receive"}, {27, "Receive Outstanding"},
    {28, "Receive Continue"}, {31, "Session Alive"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kSMBCommands[] = {
    {0, "Create Directory"},
    {1, "Delete Directory"},
    {2, "Open File"},
    {3, "Create File"},
    {4, "Close File"},
    {5, "Flush File Buffers"},
    {6, "Delete File"},
    {7, "Rename File"},
    {8, "Get File Attributes"},
    {9, "Set File Attributes"},
    {10, "Read File"},
    {11, "Write Bytes"},
    {12, "Lock Byte Range"},
    {13, "Unlock Byte Range"},
    {14, "Create Temporary File"},
    {15, "Create File"},
    {16, "Check Directory"},
    {17, "Process Exit"},
    {18, "Seek in File"},
    {19, "Lock and Read Bytes"},
    {20, "Write Bytes and Unlock Range"},
    {26, "Read Raw Bytes"},
    {27, "READ_MPX"},
    {28, "Read Block Multiplex"},
    {29, "Write Raw Bytes"},
    {30, "Write Block Multiplex"},
    {32, "Write Complete"},
    {34, "Set File Information"},
    {35, "Get File Information"},
    {36, "Lock or Unlock Bytes"},
    {37, "Transaction"},
    {38, "Secondary Transaction"},
    {39, "I/O Control"},
    {40, "Secondary I/O Control"},
    {41, "Copy File"},
    {42, "Rename File"},
    {43, "Ping the Server"},
    {44, "Write Bytes and Close File"},
    {45, "Open File And X"},
    {46, "Read Bytes and X"},
    {47, "Write Bytes and X"},
    {49, "Close and Tree Disconnect"},
    {50, "Transaction2"},
    {51, "Secondary Transaction2"},
    {52, "Close Search"},
    {53, "Find Notify Close"},
    {112, "Tree Connect"},
    {113, "Tree Disconnect"},
    {114, "Negotiate Protocol"},
    {115, "Session Setup And X"},
    {116, "User Logoff And X"},
    {117, "Tree Connect And X"},
    {128, "Get Disk Attributes"},
    {129, "Search Directory"},
    {130, "Find"},
    {131, "Find Unique"},
    {132, "Find Close"},
    {160, "NT Transaction"},
    {161, "Secondary NT Transaction"},
    {162, "NT Create And X"},
    {164, "NT Cancel"},
    {192, "Create Print Spool file"},
    {193, "Write to Print File"},
    {194, "Close and Spool Print Job"},
    {195, "Get Printer Queue Entries"},
    {208, "Send Single Block"},
    {209, "Send Broadcast Message"},
    {210, "Forward User Name"},
    {211, "Cancel Forward"},
    {212, "Get Machine Name"},
    {213, "Send Multi Start"},
    {214, "Send Multi End"},
    {215, "Send Multi Text"},
    {0, nullptr},
};

// Not in ascending order; 0xA and 0x70D share a text.
constexpr CODE_NAME_ENTRY kSMBDosErrors[] = {
    {0x0, "Success"},
    {0x7A, "Insufficient buffer"},
    {0x1, "Invalid function (or system call)"},
    {0x2, "File not found (pathname error)"},
    {0x3, "Directory not found"},
    {0x4, "Too many open files"},
    {0x5, "Access denied"},
    {0x6, "Invalid fid"},
    {0x8, "Out of memory"},
    {0x9, "Invalid memory block address"},
    {0xA, "Invalid environment"},
    {0xC, "Invalid open mode"},
    {0xD, "Invalid data (only from ioctl call)"},
    {0xE, "Reserved error code?"},
    {0xF, "Invalid drive"},
    {0x10, "Attempt to delete current directory"},
    {0x11, "Rename/move across different filesystems"},
    {0x12, "No more files found in file search"},
    {0x20, "Share mode on file conflict with open mode"},
    {0x21, "Lock request conflicts with existing lock"},
    {0x32, "Request unsupported, returned by Win 95"},
    {0x43, "Requested share does not exist"},
    {0x50, "File in operation already exists"},
    {0x6E, "Cannot open the file specified"},
    {0x7C, "Unknown info level"},
    {0x7B, "Invalid name"},
    {0xE6, "Named pipe invalid"},
    {0xE7, "All instances of pipe are busy"},
    {0xE8, "Named pipe close in progress"},
    {0xE9, "No process on other end of named pipe"},
    {0xEA, "More data to be returned"},
    {0x10B, "Invalid directory name in a path."},
    {0x113, "Extended attributes didn't fit"},
    {0x11A, "Extended attributes not supported"},
    {0x3FE, "Buffer too small to return change notify."},
    {0x85E, "Unknown IPC Operation"},
    {0x42, "Don't support ipc"},
    {0xB7, "File already exists"},
    {0x705, "Unknown printer driver"},
    {0x709, "Invalid printer name"},
    {0x70A, "Printer already exists"},
    {0x70C, "Invalid data type"},
    {0x70D, "Invalid environment"},
    {0xBB9, "Printer driver in use"},
    {0x57, "Invalid parameter"},
    {0x76F, "Invalid form size"},
    {0x53A, "Invalid security descriptor"},
    {0x51B, "Invalid owner"},
    {0x103, "No more items"},
    {0x6BA, "Server unavailable"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kLLCSaps[] = {
    {0x00, "Null SAP"}, {0x02, "LLC Sublayer"}, {0x04, "SNA Path Control"}, {0x06, "Arpanet IP"},
    {0x08, "SNA"}, {0x0C, "SNA"}, {0x0E, "Proway IEC 955"}, {0x18, "Texas Instruments"},
    {0x42, "Bridge Spanning Tree"}, {0x4E, "EIA RS-511"}, {0x7E, "X.25/IEEE 802.2"}, {0x80, "Xerox XNS"},
    {0x86, "Nestar"}, {0x8E, "Proway IEC 955"}, {0x98, "Arpanet ARP"}, {0xAA, "SNAP"},
    {0xBC, "Banyan VINES"}, {0xE0, "Novell Netware"}, {0xF0, "IBM NetBIOS"}, {0xF4, "IBM LAN"},
    {0xF8, "IBM RPL"}, {0xFA, "Ungermann-Bass"}, {0xFE, "ISO Network Layer"}, {0xFF, "Global LSAP"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kLLCUFrames[] = {
    {0x03, "Unnumbered Control"}, {0xAF, "XID"}, {0xBF, "XID Poll/Final"}, {0xE3, "TEST"},
    {0xF3, "TEST Poll/Final"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kLLCUCommands[] = {
    {0x0F, "Disconnect Mode"}, {0x1F, "Disconnect Mode"}, {0x43, "Disconnect"}, {0x53, "Disconnect"},
    {0x63, "Unnumbered Acknowledgement"}, {0x73, "Unnumbered Acknowledgement"},
    {0x6F, "Set Asynchronous Balanced Mode (SABME)"}, {0x7F, "Set Asynchronous Balanced Mode (SABME)"},
    {0x87, "Frame Reject (FRMR)"}, {0x97, "Frame Reject (FRMR)"}, {0xAF, "Exchange Id (XID)"},
    {0xBF, "Exchange Id (XID)"}, {0xE3, "TEST"}, {0xF3, "TEST"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kLLCSFrames[] = {
    {0, "Receiver Ready"}, {1, "Receiver Not Ready"}, {2, "Reject"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kAppleTalkTypes[] = {
    {1, "RTMP Response/Data"}, {2, "NBP"}, {3, "ATP"}, {4, "AEP"}, {5, "RTP Request"}, {6, "ZIP"}, {7, "ADSP"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kAARPFunctions[] = {{1, "Request"}, {2, "Response"}, {3, "Probe"}, {0, nullptr}};

constexpr CODE_NAME_ENTRY kEGPTypes[] = {
    {1, "Net reachability message"}, {2, "NR Poll"}, {3, "Neighbor acquisition"}, {5, "Hello/I Heard You"},
    {8, "Error"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kIGRPTypes[] = {
    {0, "Echo message"}, {2, "ACK"}, {8, "Echo reply"}, {9, "Network interface status"}, {10, "Negative ACK"},
    {12, "Routing Update"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kIPPrecedences[] = {
    {0, "Routine"}, {1, "Priority"}, {2, "Immediate"}, {3, "Flash"}, {4, "Flash override"}, {5, "CRTIC/ECP"},
    {6, "Internet CTL"}, {7, "National CTL"}, {0, nullptr},
};

// Lowest set bit first.
constexpr const char* kTOSFlags[] = {"Reserved", "Cost", "Reliability", "Throughput", "Delay"};

constexpr CODE_NAME_ENTRY kBGPTypes[] = {
    {1, "Open"}, {2, "Update"}, {3, "Notification"}, {4, "Keepalive"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kBGPErrors[] = {
    {1, "Message Header Error"}, {2, "OPEN Message Error"}, {3, "UPDATE Message Error"},
    {4, "Hold Timer Expired"}, {5, "Finite State Machine Error"}, {6, "Cease"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kBGPHeaderSubcodes[] = {
    {1, "Connection not synchronized"}, {2, "Bad message length"}, {3, "Bad message type"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kBGPOpenSubcodes[] = {
    {1, "Unsupported version number"}, {2, "Bad peer AS"}, {3, "Bad BGP identifier"},
    {4, "Unsupported optional parameter"}, {5, "Authentication failure"}, {6, "Unacceptable hold time"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kBGPUpdateSubcodes[] = {
    {1, "Malformed attribute list"}, {2, "Unrecognized well-known attribute"},
    {3, "Missing well-known attribute"}, {4, "Attribute flags error"}, {5, "Attribute length error"},
    {6, "Invalid ORIGIN attribute"}, {7, "AS Routing Loop"}, {8, "Invalid NEXT_HOP attribute"},
    {9, "Optional attribute error"}, {10, "Invalid network field"}, {11, "Malformed AS_PATH"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kOSPFTypes[] = {
    {1, "Hello"}, {2, "Database description"}, {3, "Link state request"}, {4, "Link state update"},
    {5, "Link state acknowledgement"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kRIPCommands[] = {
    {1, "Request"}, {2, "Response"}, {3, "TraceOn"}, {4, "TraceOff"}, {5, "Reserved (Sun)"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kARPOperations[] = {
    {1, "Request"}, {2, "Reply"}, {3, "Request"}, {4, "Reply"}, {5, "Dynamic RARP Request"},
    {6, "Dynamic RARP Reply"}, {7, "Dynamic RARP Error"}, {8, "InARP Request"}, {9, "InARP Reply"},
    {10, "ARP NAK"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kARPHardware[] = {
    {1, "Ethernet"}, {2, "Experimental Ethernet"}, {3, "Amateur Radio AX.25"}, {4, "Proteon ProNET Token Ring"},
    {5, "Chaos"}, {6, "IEEE 802 Networks"}, {7, "ARCNET"}, {8, "Hyperchannel"}, {9, "Lanstar"},
    {10, "Autonet Short Address"}, {11, "LocalTalk"}, {12, "LocalNet (IBM PCNet)"}, {13, "Ultralink"},
    {14, "SMDS"}, {15, "Frame Relay"}, {16, "ATM"}, {17, "HDLC"}, {18, "Fibre Channel"}, {19, "ATM"},
    {20, "Serial Line"}, {21, "ATM"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kICMPTypes[] = {
    {0, "Echo Response"}, {3, "Destination Unreachable"}, {4, "Source Quench"}, {5, "Redirect"},
    {6, "Alternate Host Address"}, {8, "Echo Request"}, {9, "Router Advertisement"}, {10, "Router Selection"},
    {11, "Time Exceeded"}, {12, "Parameter Problem"}, {13, "Timestamp Request"}, {14, "Timestamp Reply"},
    {15, "Information Request"}, {16, "Information Reply"}, {17, "Address Mask Request"},
    {18, "Address Mask Reply"}, {30, "Traceroute"}, {31, "Datagram Conversion Error"},
    {32, "Mobile Host Redirect"}, {33, "IPV6 Where-Are-You"}, {34, "IPV6 I-Am-Here"},
    {35, "Mobile Registration Request"}, {36, "Mobile Registration Reply"}, {37, "Domain Name Request"},
    {38, "Domain Name Reply"}, {39, "SKIP"}, {40, "Photuris"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kICMPUnreachableCodes[] = {
    {0, "Network unreachable"}, {1, "Host unreachable"}, {2, "Protocol unreachable"}, {3, "Port unreachable"},
    {4, "Fragmentation blocked"}, {5, "Source route failed"}, {6, "Target network unknown"},
    {7, "Target host unknown"}, {8, "Source host isolated"}, {9, "Target network prohibited"},
    {10, "Target host prohibited"}, {11, "Network TOS problem"}, {12, "Host TOS problem"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kICMPTimeExceededCodes[] = {
    {0, "TTL exceeded in transit"}, {1, "Fragment reassembly time exceeded"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kICMPRedirectCodes[] = {
    {0, "To target network"}, {1, "To target host"}, {2, "To service and network"}, {3, "To service and host"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kICMPv6Types[] = {
    {1, "Destination Unreachable"}, {2, "Packet Too Big"}, {3, "Time Exceeded"}, {4, "Parameter Problem"},
    {128, "Echo Request"}, {129, "Echo Response"}, {130, "Multicast Listener Query"},
    {131, "Multicast Listener Report"}, {132, "Multicast Listener Done"}, {133, "Router Solicitation"},
    {134, "Router Advertisement"}, {135, "Neighbor Solicitation"}, {136, "Neighbor Advertisement"},
    {137, "Redirect"}, {141, "Inverse Neighbor Discovery Solicitation"},
    {142, "Inverse Neighbor Discovery Advertisement"}, {143, "Multicast Listener Report V2"},
    {144, "Home Agent Address Discovery Request"}, {145, "Home Agent Address Discovery Reply"},
    {146, "Mobile Prefix Solicitation"}, {147, "Mobile Prefix Advertisement"},
    {148, "Certification Path Solicitation"}, {149, "Certification Path Advertisement"},
    {151, "Multicast Router Advertisement"}, {152, "Multicast Router Solicitation"},
    {153, "Multicast Router Termination"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kIPv6NextHeaders[] = {
    {0, "Hop-by-Hop Options Header"}, {4, "Internet Protocol"}, {6, "TCP"}, {17, "UDP"}, {43, "Routing Header"},
    {44, "Fragment Header"}, {45, "Interdomain Routing Protocol"}, {46, "RSVP"},
    {51, "Authentication Header"}, {58, "ICMPv6"}, {59, "No Next Header"}, {60, "Destination Options Header"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kTCPConnectionStates[] = {
    {0, "SYN_SENT"}, {1, "SYN_ACKNOWLEDGED"}, {3, "ESTABLISHED"}, {4, "CLOSING"}, {5, "CLOSED"}, {6, "FAILED"},
    {0, nullptr},
};

int32_t LowByte(UINT value)
{
    return static_cast<int32_t>(value & 0xFF);
}

int32_t Low16(UINT value)
{
    return static_cast<int32_t>(value & 0xFFFF);
}

int32_t Whole(UINT value)
{
    return static_cast<int32_t>(value);
}

bool IsPrintable(BYTE b)
{
    return b >= 0x20 && b <= 0x7E;
}

}  // namespace

const char* GetCodeName(const CODE_NAME_ENTRY* table, int32_t code)
{
    if (table == nullptr)
        return kUnknown;
    for (; table->name != nullptr; ++table)
        if (table->code == code)
            return table->name;
    return kUnknown;
}

// The table is sorted by value: the first row of a value is found by a binary search, which names
// what a scan from the first row would.
const char* GetNTStatusName(UINT status)
{
    const CODE_NAME_ENTRY* end = NT_STATUS_NAMES + NT_STATUS_NAME_COUNT;
    const CODE_NAME_ENTRY* row = std::lower_bound(NT_STATUS_NAMES, end, status, [](const CODE_NAME_ENTRY& entry, UINT value) {
        return static_cast<uint32_t>(entry.code) < value;
    });
    return row != end && static_cast<uint32_t>(row->code) == status ? row->name : kUnknown;
}

// clang-format off
const char* GetDNSTypeName(UINT type)               { return GetCodeName(kDNSTypes, Whole(type)); }
const char* GetDNSClassName(UINT dnsClass)          { return GetCodeName(kDNSClasses, Whole(dnsClass)); }
const char* GetNBNSOpcodeName(UINT opcode)          { return GetCodeName(kNBNSOpcodes, static_cast<int32_t>(opcode & 0x0F)); }
const char* GetNBNSDirectionName(UINT flags)        { return (flags & 0x10) != 0 ? "Response" : "Request"; }
const char* GetNBNSResultName(UINT code)            { return GetCodeName(kNBNSResults, LowByte(code)); }
const char* GetNBDSTypeName(UINT type)              { return GetCodeName(kNBDSTypes, LowByte(type)); }
const char* GetNBDSErrorName(UINT code)             { return GetCodeName(kNBDSErrors, LowByte(code)); }
const char* GetNBSSPacketTypeName(UINT type)        { return GetCodeName(kNBSSPacketTypes, LowByte(type)); }
const char* GetNBSSErrorName(UINT code)             { return GetCodeName(kNBSSErrors, LowByte(code)); }
const char* GetNetBIOSSuffixName(UINT suffix)       { return GetCodeName(kNetBIOSSuffixes, LowByte(suffix)); }
const char* GetNetBIOSCommandName(UINT command)     { return GetCodeName(kNetBIOSCommands, LowByte(command)); }
const char* GetNetBEUICommandName(UINT command)     { return GetCodeName(kNetBEUICommands, LowByte(command)); }
const char* GetPPPoECodeName(UINT code)             { return GetCodeName(kPPPoECodes, LowByte(code)); }
const char* GetPPPProtocolName(UINT protocol)       { return GetCodeName(kPPPProtocols, Low16(protocol)); }
const char* GetIPXPacketTypeName(UINT type)         { return GetCodeName(kIPXPacketTypes, LowByte(type)); }
const char* GetIPXTypeFieldName(UINT type)          { return GetCodeName(kIPXTypeFields, LowByte(type)); }
const char* GetNLSPPacketName(UINT type)            { return GetCodeName(kNLSPPackets, LowByte(type)); }
const char* GetIPXWANOptionName(UINT option)        { return GetCodeName(kIPXWANOptions, LowByte(option)); }
const char* GetIPXWANPacketName(UINT type)          { return GetCodeName(kIPXWANPackets, LowByte(type)); }
const char* GetNCPRequestTypeName(UINT type)        { return GetCodeName(kNCPRequestTypes, Low16(type)); }
const char* GetRequestResponseName(UINT operation)  { return GetCodeName(kRequestResponse, Low16(operation)); }
const char* GetSAPQueryName(UINT query)             { return GetCodeName(kSAPQueries, Low16(query)); }
const char* GetSAPServerTypeName(UINT type)         { return GetCodeName(kSAPServerTypes, Low16(type)); }
const char* GetSNMPErrorName(UINT error)            { return GetCodeName(kSNMPErrors, Whole(error)); }
const char* GetSNMPTrapName(UINT trap)              { return GetCodeName(kSNMPTraps, LowByte(trap)); }
const char* GetSNMPTypeName(UINT type)              { return GetCodeName(kSNMPTypes, LowByte(type)); }
const char* GetSNMPPduName(UINT pdu)                { return GetCodeName(kSNMPPdus, LowByte(pdu)); }
const char* GetIGMPTypeName(UINT type)              { return GetCodeName(kIGMPTypes, LowByte(type)); }
const char* GetDVMRPSubtypeName(UINT subtype)       { return GetCodeName(kDVMRPSubtypes, LowByte(subtype)); }
const char* GetDVMRPCommandName(UINT command)       { return GetCodeName(kDVMRPCommands, LowByte(command)); }
const char* GetEIGRPOpcodeName(UINT opcode)         { return GetCodeName(kEIGRPOpcodes, LowByte(opcode)); }
const char* GetEGPTypeName(UINT type)               { return GetCodeName(kEGPTypes, LowByte(type)); }
const char* GetIGRPTypeName(UINT type)              { return GetCodeName(kIGRPTypes, LowByte(type)); }
const char* GetBGPTypeName(UINT type)               { return GetCodeName(kBGPTypes, LowByte(type)); }
const char* GetBGPErrorName(UINT error)             { return GetCodeName(kBGPErrors, LowByte(error)); }
const char* GetOSPFTypeName(UINT type)              { return GetCodeName(kOSPFTypes, LowByte(type)); }
const char* GetRIPCommandName(UINT command)         { return GetCodeName(kRIPCommands, LowByte(command)); }
const char* GetSMBCommandName(UINT command)         { return GetCodeName(kSMBCommands, LowByte(command)); }
const char* GetSMBDosErrorName(UINT error)          { return GetCodeName(kSMBDosErrors, Whole(error)); }
const char* GetLLCGroupName(UINT sap)               { return (sap & 1) != 0 ? "Group" : "Individual"; }
const char* GetLLCCommandResponseName(UINT sap)     { return (sap & 1) != 0 ? "Response" : "Command"; }
const char* GetLLCUFrameName(UINT control)          { return GetCodeName(kLLCUFrames, LowByte(control)); }
const char* GetLLCSFrameName(UINT control)          { return GetCodeName(kLLCSFrames, static_cast<int32_t>((control >> 2) & 3)); }
const char* GetAppleTalkTypeName(UINT type)         { return GetCodeName(kAppleTalkTypes, LowByte(type)); }
const char* GetAARPFunctionName(UINT function)      { return GetCodeName(kAARPFunctions, Low16(function)); }
const char* GetAARPFunctionNameLowByte(UINT function) { return GetCodeName(kAARPFunctions, LowByte(function)); }
const char* GetIPPrecedenceName(UINT precedence)    { return GetCodeName(kIPPrecedences, LowByte(precedence)); }
const char* GetARPOperationName(UINT operation)     { return GetCodeName(kARPOperations, Low16(operation)); }
const char* GetARPHardwareName(UINT hardware)       { return GetCodeName(kARPHardware, Low16(hardware)); }
const char* GetICMPTypeName(UINT type)              { return GetCodeName(kICMPTypes, Low16(type)); }
const char* GetICMPUnreachableCodeName(UINT code)   { return GetCodeName(kICMPUnreachableCodes, Low16(code)); }
const char* GetICMPTimeExceededCodeName(UINT code)  { return GetCodeName(kICMPTimeExceededCodes, Low16(code)); }
const char* GetICMPRedirectCodeName(UINT code)      { return GetCodeName(kICMPRedirectCodes, Low16(code)); }
const char* GetICMPv6TypeName(UINT type)            { return GetCodeName(kICMPv6Types, Low16(type)); }
const char* GetIPv6NextHeaderName(UINT nextHeader)  { return GetCodeName(kIPv6NextHeaders, Low16(nextHeader)); }
const char* GetTCPConnectionStateName(UINT state)   { return GetCodeName(kTCPConnectionStates, LowByte(state)); }
// clang-format on

const char* GetLLCSapName(UINT sap)
{
    UINT b = sap & 0xFF;
    // The low bit is the individual/group (or command/response) bit, except in the global SAP.
    if (b != 0xFF)
        b &= 0xFE;
    return GetCodeName(kLLCSaps, static_cast<int32_t>(b));
}

const char* GetLLCUCommandName(UINT control)
{
    const char* name = GetCodeName(kLLCUCommands, LowByte(control));
    return name != kUnknown ? name : "UI";
}

const char* GetTOSFlagName(UINT tos)
{
    for (UINT bit = 0; bit < std::size(kTOSFlags); ++bit)
        if ((tos & (1u << bit)) != 0)
            return kTOSFlags[bit];
    return "no flags";
}

const char* GetBGPErrorSubcodeName(UINT error, UINT subcode)
{
    switch (error & 0xFF) {
    case 1:
        return GetCodeName(kBGPHeaderSubcodes, LowByte(subcode));
    case 2:
        return GetCodeName(kBGPOpenSubcodes, LowByte(subcode));
    case 3:
        return GetCodeName(kBGPUpdateSubcodes, LowByte(subcode));
    default:
        return kUnknown;
    }
}

BOOL IsKnownNBSSError(UINT code)
{
    switch (code & 0xFF) {
    case 0x00: case 0x80: case 0x81: case 0x82: case 0x83: case 0x8F:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL IsIPv6UpperLayerHeader(UINT nextHeader)
{
    switch (nextHeader & 0xFFFF) {
    case IP_PROTOCOL_IPV6_HOP_BY_HOP:
    case IP_PROTOCOL_IPV6_ROUTING:
    case IP_PROTOCOL_IPV6_FRAGMENT:
    case IP_PROTOCOL_AH:
    case IP_PROTOCOL_IPV6_NO_NEXT_HEADER:
    case IP_PROTOCOL_IPV6_DESTINATION_OPTIONS:
    case IP_PROTOCOL_IPV6_MOBILITY:
        return FALSE;
    default:
        return TRUE;
    }
}

BOOL IsIPXDynamicSocket(UINT socket)
{
    const UINT s = socket & 0xFFFF;
    return s >= 0x4000 && s <= 0x7FFF ? TRUE : FALSE;
}

BOOL IsKnownSNMPTrap(UINT trap)
{
    return (trap & 0xFF) < 7 ? TRUE : FALSE;
}

BOOL IsKnownSNMPType(UINT type)
{
    return GetCodeName(kSNMPTypes, LowByte(type)) != kUnknown ? TRUE : FALSE;
}

BOOL IsNBSSMessage(const BYTE* payload, UINT length)
{
    if (payload == nullptr || length < 4)
        return FALSE;
    const BYTE type = payload[0];
    const UINT declared = (static_cast<UINT>(payload[2]) << 8) | payload[3];
    if (type == 0 && length >= 36 && payload[4] == 0xFF && payload[5] == 'S' && payload[6] == 'M' &&
        payload[7] == 'B')
        return TRUE;
    if (type != 0 && (type < 0x81 || type > 0x85))
        return FALSE;
    if (declared != length - 4)
        return FALSE;
    if (type == 0 && declared == 0)
        return FALSE;
    // A negative response's error byte sits behind the 4-byte header, which the length test above
    // has shown to be there only when declared > 0.
    if (type == 0x83 && (length < 5 || !IsKnownNBSSError(payload[4])))
        return FALSE;
    return TRUE;
}

namespace {

// The offset of p inside the reader's bytes, or SIZE_MAX when p lies before them or past their end.
size_t OffsetIn(const CBoundedReader& reader, const BYTE* p)
{
    const auto base = reinterpret_cast<uintptr_t>(reader.Data());
    const auto at = reinterpret_cast<uintptr_t>(p);
    if (p == nullptr || reader.Data() == nullptr || at < base || at - base > reader.Length())
        return SIZE_MAX;
    return at - base;
}

// Names longer than this many characters (dots included) are refused.
constexpr size_t kDNSNameMaxChars = DNS_NAME_TEXT_SIZE - 2;

}  // namespace

const BYTE* GetDNSName(const CBoundedReader& message, const BYTE* name, char* textStart, char* text, int level)
{
    if (textStart == nullptr || text == nullptr || level > 3)
        return nullptr;
    size_t pos = OffsetIn(message, name);
    if (pos == SIZE_MAX)
        return nullptr;
    const BYTE* data = message.Data();
    const size_t length = message.Length();
    *text = '\0';
    for (;;) {
        if (pos >= length)
            return nullptr;
        const BYTE label = data[pos++];
        if (label == 0)
            return data + pos;
        if ((label & 0xC0) == 0xC0) {
            if (pos >= length)
                return nullptr;
            const size_t target = (static_cast<size_t>(label & 0x3F) << 8) | data[pos++];
            // A pointer to a pointer is refused outright; longer loops through labels end at the
            // depth limit, so every expansion stops after at most four passes over the message.
            if (target >= length || (data[target] & 0xC0) == 0xC0)
                return nullptr;
            // A target that cannot be expanded makes the whole name malformed: the caller must not
            // show half a name as if it were complete.
            if (GetDNSName(message, data + target, textStart, text, level + 1) == nullptr)
                return nullptr;
            return data + pos;
        }
        if (label > length - pos)
            return nullptr;
        // The dots are counted too: the buffer holds DNS_NAME_TEXT_SIZE characters in all.
        const size_t dot = text != textStart ? 1 : 0;
        if (static_cast<size_t>(text - textStart) + dot + label > kDNSNameMaxChars)
            return nullptr;
        if (dot != 0)
            *text++ = '.';
        std::memcpy(text, data + pos, label);
        text += label;
        *text = '\0';
        pos += label;
    }
}

const BYTE* GetDNSName(CPacket* /*packet*/, const BYTE* message, UINT messageLength, const BYTE* name,
                       char* textStart, char* text, int level)
{
    return GetDNSName(CBoundedReader(message, messageLength), name, textStart, text, level);
}

static char* AppendNetBIOSSuffix(char* text, BYTE suffix)
{
    std::snprintf(text, NETBIOS_NAME_TEXT_SIZE - 15, "<%2.2X> (%s)", suffix, GetNetBIOSSuffixName(suffix));
    return text;
}

char* FormatNetBIOSName(const BYTE* name16, char* text)
{
    if (text == nullptr)
        return text;
    text[0] = '\0';
    if (name16 == nullptr)
        return text;
    for (int i = 0; i < 15; ++i)
        text[i] = IsPrintable(name16[i]) ? static_cast<char>(name16[i]) : '.';
    AppendNetBIOSSuffix(text + 15, name16[15]);
    return text;
}

char* DecodeNetBIOSName(const CBoundedReader& encoded, char* text)
{
    if (text == nullptr)
        return text;
    for (size_t i = 0; i < 16; ++i) {
        if (!encoded.Has(2 * i, 2)) {
            text[i] = '\0';
            return text;
        }
        const BYTE* pair = encoded.Bytes(2 * i, 2);
        const BYTE value = static_cast<BYTE>(((pair[0] - 'A') << 4) + (pair[1] - 'A'));
        if (i < 15)
            text[i] = IsPrintable(value) ? static_cast<char>(value) : '.';
        else
            AppendNetBIOSSuffix(text + 15, value);
    }
    return text;
}

char* FormatHexBytes(const BYTE* data, int count, char* text, int size)
{
    if (text == nullptr || size <= 0)
        return text;
    text[0] = '\0';
    if (size < 3)
        return text;
    const int fit = (size - 3) / 2;
    if (count > fit)
        count = fit;
    if (data == nullptr || count < 0)
        count = 0;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char* out = text;
    *out++ = '0';
    *out++ = 'x';
    for (int i = 0; i < count; ++i) {
        *out++ = kDigits[data[i] >> 4];
        *out++ = kDigits[data[i] & 0x0F];
    }
    *out = '\0';
    return text;
}
