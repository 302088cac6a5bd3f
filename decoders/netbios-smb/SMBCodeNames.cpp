// The SMB-only code tables. Rows are searched from the first, the first match winning.
#include "SMBCodeNames.h"

#include <iterator>

#include "CodeNames.h"

namespace {

constexpr CODE_NAME_ENTRY kBufferFormats[] = {
    {1, "Data Block"}, {2, "Dialect"}, {3, "Pathname"}, {4, "ASCII"}, {5, "Variable Block"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kServerErrors[] = {
    {1, "Non specific error code"},
    {2, "Bad password"},
    {3, "Reserved"},
    {4, "No permissions to perform the requested operation"},
    {5, "TID invalid"},
    {6, "Invalid network name. Service not found"},
    {7, "Invalid device"},
    {22, "Unknown SMB from NT v3.5 response"},
    {49, "Print queue full"},
    {50, "Queued item too big"},
    {51, "EOF on print queue dump"},
    {52, "Invalid print file in smb_fid"},
    {64, "Unrecognised command"},
    {65, "SMB server internal error"},
    {67, "Fid and pathname invalid combination"},
    {68, "Bad link in request"},
    {69, "Access specified for a file is not valid"},
    {70, "Bad process id in request"},
    {71, "Attribute mode invalid"},
    {81, "Message server paused"},
    {82, "Not receiving messages"},
    {83, "No room for message"},
    {87, "Too many remote usernames"},
    {88, "Operation timed out"},
    {89, "No resources currently available for request."},
    {90, "Too many userids"},
    {91, "Bad userid"},
    {250, "Temporarily unable to use raw mode, use MPX mode"},
    {251, "Temporarily unable to use raw mode, use standard mode"},
    {252, "Resume MPX mode"},
    {253, "Bad Password"},
    {65535, "Operation not supported"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kHardwareErrors[] = {
    {19, "Read only media"},
    {20, "Unknown device"},
    {21, "Drive not ready"},
    {22, "Unknown command"},
    {23, "Data error"},
    {24, "Bad request structure length"},
    {25, "Seek error"},
    {26, "Unknown media type"},
    {27, "Sector not found"},
    {28, "Printer out of paper"},
    {29, "Write fault"},
    {30, "Read fault"},
    {31, "General failure"},
    {32, "A open conflicts with an existing open"},
    {33, "Lock conflict/invalid mode or unlock of another process's lock"},
    {34, "The wrong disk was found in a drive"},
    {35, "No FCBs are available to process request"},
    {36, "A sharing buffer has been exceeded"},
    {39, "Disk full"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kPipeFunctions[] = {
    {0x54, "CallNamedPipe"}, {0x53, "WaitNamedPipe"},   {0x23, "PeekNamedPipe"},
    {0x21, "QNmPHandState"}, {0x01, "SetNmPHandState"}, {0x22, "QNmPipeInfo"},
    {0x26, "TransactNmPipe"}, {0x11, "RawReadNmPipe"},  {0x31, "RawWriteNmPipe"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kTrans2Subcommands[] = {
    {0, "OPEN2"},          {1, "FIND_FIRST2"},       {2, "FIND_NEXT2"},         {3, "QUERY_FS_INFO"},
    {4, "SET_FS_QUOTA"},   {5, "QUERY_PATH_INFO"},   {6, "SET_PATH_INFO"},      {7, "QUERY_FILE_INFO"},
    {8, "SET_FILE_INFO"},  {9, "FSCTL"},             {10, "IOCTL2"},            {11, "FIND_NOTIFY_FIRST"},
    {12, "FIND_NOTIFY_NEXT"}, {13, "CREATE_DIRECTORY"}, {14, "SESSION_SETUP"},  {16, "GET_DFS_REFERRAL"},
    {17, "REPORT_DFS_INCONSISTENCY"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kNTTransactionFunctions[] = {
    {1, "NT_CREATE"},         {2, "NT_IOCTL"},           {3, "NT_SET_SECURITY_DESC"}, {4, "NT_NOTIFY_CHANGE"},
    {5, "NT_RENAME"},         {6, "NT_QUERY_SECURITY_DESC"}, {7, "NT_GET_USER_QUOTA"}, {8, "NT_SET_USER_QUOTA"},
    {0, nullptr},
};

// In ascending order of the function number; the gaps are numbers no call uses.
constexpr CODE_NAME_ENTRY kLANMANApis[] = {
    {0, "NetShareEnum"}, {1, "NetShareGetInfo"}, {2, "NetShareSetInfo"}, {3, "NetShareAdd"}, {4, "NetShareDel"},
    {5, "NetShareCheck"}, {6, "NetSessionEnum"}, {7, "NetSessionGetInfo"}, {8, "NetSessionDel"},
    {9, "NetConnectionEnum"}, {10, "NetFileEnum"}, {11, "NetFileGetInfo"}, {12, "NetFileClose"},
    {13, "NetServerGetInfo"}, {14, "NetServerSetInfo"}, {15, "NetServerDiskEnum"}, {16, "NetServerAdminCommand"},
    {17, "NetAuditOpen"}, {18, "NetAuditClear"}, {19, "NetErrorLogOpen"}, {20, "NetErrorLogClear"},
    {21, "NetCharDevEnum"}, {22, "NetCharDevGetInfo"}, {23, "NetCharDevControl"}, {24, "NetCharDevQEnum"},
    {25, "NetCharDevQGetInfo"}, {26, "NetCharDevQSetInfo"}, {27, "NetCharDevQPurge"}, {28, "NetCharDevQPurgeSelf"},
    {29, "NetMessageNameEnum"}, {30, "NetMessageNameGetInfo"}, {31, "NetMessageNameAdd"}, {32, "NetMessageNameDel"},
    {33, "NetMessageNameFwd"}, {34, "NetMessageNameUnFwd"}, {35, "NetMessageBufferSend"},
    {36, "NetMessageFileSend"}, {37, "NetMessageLogFileSet"}, {38, "NetMessageLogFileGet"}, {39, "NetServiceEnum"},
    {40, "NetServiceInstall"}, {41, "NetServiceControl"}, {42, "NetAccessEnum"}, {43, "NetAccessGetInfo"},
    {44, "NetAccessSetInfo"}, {45, "NetAccessAdd"}, {46, "NetAccessDel"}, {47, "NetGroupEnum"}, {48, "NetGroupAdd"},
    {49, "NetGroupDel"}, {50, "NetGroupAddUser"}, {51, "NetGroupDelUser"}, {52, "NetGroupGetUsers"},
    {53, "NetUserEnum"}, {54, "NetUserAdd"}, {55, "NetUserDel"}, {56, "NetUserGetInfo"}, {57, "NetUserSetInfo"},
    {58, "NetUserPasswordSet"}, {59, "NetUserGetGroups"}, {62, "NetWkstaSetUID"}, {63, "NetWkstaGetInfo"},
    {64, "NetWkstaSetInfo"}, {65, "NetUseEnum"}, {66, "NetUseAdd"}, {67, "NetUseDel"}, {68, "NetUseGetInfo"},
    {69, "WPrintQEnum"}, {70, "WPrintQGetInfo"}, {71, "WPrintQSetInfo"}, {72, "WPrintQAdd"}, {73, "WPrintQDel"},
    {74, "WPrintQPause"}, {75, "WPrintQContinue"}, {76, "WPrintJobEnum"}, {77, "WPrintJobGetInfo"},
    {78, "WPrintJobSetInfo_OLD"}, {81, "WPrintJobDel"}, {82, "WPrintJobPause"}, {83, "WPrintJobContinue"},
    {84, "WPrintDestEnum"}, {85, "WPrintDestGetInfo"}, {86, "WPrintDestControl"}, {87, "NetProfileSave"},
    {88, "NetProfileLoad"}, {89, "NetStatisticsGet"}, {90, "NetStatisticsClear"}, {91, "NetRemoteTOD"},
    {92, "WNetBiosEnum"}, {93, "WNetBiosGetInfo"}, {94, "NetServerEnum"}, {95, "I_NetServerEnum"},
    {96, "NetServiceGetInfo"}, {103, "WPrintQPurge"}, {104, "NetServerEnum2"}, {105, "NetAccessGetUserPerms"},
    {106, "NetGroupGetInfo"}, {107, "NetGroupSetInfo"}, {108, "NetGroupSetUsers"}, {109, "NetUserSetGroups"},
    {110, "NetUserModalsGet"}, {111, "NetUserModalsSet"}, {112, "NetFileEnum2"}, {113, "NetUserAdd2"},
    {114, "NetUserSetInfo2"}, {115, "SetUserPassword"}, {116, "I_NetServerEnum2"}, {117, "NetConfigGet2"},
    {118, "NetConfigGetAll2"}, {119, "NetGetDCName"}, {120, "NetHandleGetInfo"}, {121, "NetHandleSetInfo"},
    {122, "NetStatisticsGet2"}, {123, "WBuildGetInfo"}, {124, "NetFileGetInfo2"}, {125, "NetFileClose2"},
    {126, "NetServerReqChallenge"}, {127, "NetServerAuthenticate"}, {128, "NetServerPasswordSet"},
    {129, "WNetAccountDeltas"}, {130, "WNetAccountSync"}, {131, "NetUserEnum2"}, {132, "NetWkstaUserLogon"},
    {133, "NetWkstaUserLogoff"}, {134, "NetLogonEnum"}, {135, "NetErrorLogRead"}, {136, "I_NetPathType"},
    {137, "I_NetPathCanonicalize"}, {138, "I_NetPathCompare"}, {139, "I_NetNameValidate"},
    {140, "I_NetNameCanonicalize"}, {141, "I_NetNameCompare"}, {142, "NetAuditRead"}, {143, "WPrintDestAdd"},
    {144, "WPrintDestSetInfo"}, {145, "WPrintDestDel"}, {146, "NetUserValidate2"}, {147, "WPrintJobSetInfo"},
    {148, "TI_NetServerDiskEnum"}, {149, "TI_NetServerDiskGetInfo"}, {150, "TI_FTVerifyMirror"},
    {151, "TI_FTAbortVerify"}, {152, "TI_FTGetInfo"}, {153, "TI_FTSetInfo"}, {154, "TI_FTLockDisk"},
    {155, "TI_FTFixError"}, {156, "TI_FTAbortFix"}, {157, "TI_FTDiagnoseError"}, {158, "TI_FTGetDriveStats"},
    {160, "TI_FTErrorGetInfo"}, {163, "NetAccessCheck"}, {164, "NetAlertRaise"}, {165, "NetAlertStart"},
    {166, "NetAlertStop"}, {167, "NetAuditWrite"}, {168, "NetIRemoteAPI"}, {169, "NetServiceStatus"},
    {170, "I_NetServerRegister"}, {171, "I_NetServerDeregister"}, {172, "I_NetSessionEntryMake"},
    {173, "I_NetSessionEntryClear"}, {174, "I_NetSessionEntryGetInfo"}, {175, "I_NetSessionEntrySetInfo"},
    {176, "I_NetConnectionEntryMake"}, {177, "I_NetConnectionEntryClear"}, {178, "I_NetConnectionEntrySetInfo"},
    {179, "I_NetConnectionEntryGetInfo"}, {180, "I_NetFileEntryMake"}, {181, "I_NetFileEntryClear"},
    {182, "I_NetFileEntrySetInfo"}, {183, "I_NetFileEntryGetInfo"}, {184, "AltSrvMessageBufferSend"},
    {185, "AltSrvMessageFileSend"}, {186, "wI_NetRplWkstaEnum"}, {187, "wI_NetRplWkstaGetInfo"},
    {188, "wI_NetRplWkstaSetInfo"}, {189, "wI_NetRplWkstaAdd"}, {190, "wI_NetRplWkstaDel"},
    {191, "wI_NetRplProfileEnum"}, {192, "wI_NetRplProfileGetInfo"}, {193, "wI_NetRplProfileSetInfo"},
    {194, "wI_NetRplProfileAdd"}, {195, "wI_NetRplProfileDel"}, {196, "wI_NetRplProfileClone"},
    {197, "wI_NetRplBaseProfileEnum"}, {201, "WIServerSetInfo"}, {205, "WPrintDriverEnum"},
    {206, "WPrintQProcessorEnum"}, {207, "WPrintPortEnum"}, {208, "WNetWriteUpdateLog"}, {209, "WNetAccountUpdate"},
    {210, "WNetAccountConfirmUpdate"}, {211, "NetConfigSet"}, {212, "WAccountsReplicate"},
    {214, "SamOEMChangePassword"}, {215, "NetServerEnum3"}, {250, "WPrintDriverGetInfo"},
    {251, "WPrintDriverSetInfo"}, {252, "NetAliasAdd"}, {253, "NetAliasDel"}, {254, "NetAliasGetInfo"},
    {255, "NetAliasSetInfo"}, {256, "NetAliasEnum"}, {257, "NetUserGetLogonAsn"}, {258, "NetUserSetLogonAsn"},
    {259, "NetUserGetAppSel"}, {260, "NetUserSetAppSel"}, {261, "NetAppAdd"}, {262, "NetAppDel"},
    {263, "NetAppGetInfo"}, {264, "NetAppSetInfo"}, {265, "NetAppEnum"}, {266, "NetUserDCDBInit"},
    {267, "NetDASDAdd"}, {268, "NetDASDDel"}, {269, "NetDASDGetInfo"}, {270, "NetDASDSetInfo"},
    {271, "NetDASDEnum"}, {272, "NetDASDCheck"}, {273, "NetDASDCtl"}, {274, "NetUserRemoteLogonCheck"},
    {275, "NetUserPasswordSet3"}, {276, "NetCreateRIPLMachine"}, {277, "NetDeleteRIPLMachine"},
    {278, "NetGetRIPLMachineInfo"}, {279, "NetSetRIPLMachineInfo"}, {280, "NetEnumRIPLMachine"},
    {281, "I_ShareAdd"}, {282, "I_AliasEnum"}, {283, "NetAccessApply"}, {284, "WPrt16Query"}, {285, "WPrt16Set"},
    {286, "NetUserDel100"}, {287, "NetUserRemoteLogonCheck2"}, {294, "WRemoteTODSet"}, {295, "WPrintJobMoveAll"},
    {296, "W16AppParmAdd"}, {297, "W16AppParmDel"}, {298, "W16AppParmGet"}, {299, "W16AppParmSet"},
    {300, "W16RIPLMachineCreate"}, {301, "W16RIPLMachineGetInfo"}, {302, "W16RIPLMachineSetInfo"},
    {303, "W16RIPLMachineEnum"}, {304, "W16RIPLMachineListParmEnum"}, {305, "W16RIPLMachClassGetInfo"},
    {306, "W16RIPLMachClassEnum"}, {307, "W16RIPLMachClassCreate"}, {308, "W16RIPLMachClassSetInfo"},
    {309, "W16RIPLMachClassDelete"}, {310, "W16RIPLMachClassLPEnum"}, {311, "W16RIPLMachineDelete"},
    {312, "W16WSLevelGetInfo"}, {313, "NetServerNameAdd"}, {314, "NetServerNameDel"}, {315, "NetServerNameEnum"},
    {316, "I_WDASDEnum"}, {317, "I_WDASDEnumTerminate"}, {318, "I_WDASDSetInfo2"},
    {0, nullptr},
};
static_assert(std::size(kLANMANApis) == 259 + 1);

int32_t Low16(UINT code)
{
    return static_cast<int32_t>(code & 0xFFFFu);
}

}  // namespace

const char* GetSMBBufferFormatName(UINT code)           { return GetCodeName(kBufferFormats, static_cast<int32_t>(code & 0xFFu)); }
const char* GetSMBServerErrorName(UINT code)            { return GetCodeName(kServerErrors, Low16(code)); }
const char* GetSMBHardwareErrorName(UINT code)          { return GetCodeName(kHardwareErrors, Low16(code)); }
const char* GetSMBPipeFunctionName(UINT code)           { return GetCodeName(kPipeFunctions, Low16(code)); }
const char* GetTrans2SubcommandName(UINT code)          { return GetCodeName(kTrans2Subcommands, static_cast<int32_t>(code)); }
const char* GetSMBNTTransactionFunctionName(UINT code)  { return GetCodeName(kNTTransactionFunctions, Low16(code)); }
const char* GetLANMANApiName(UINT code)                 { return GetCodeName(kLANMANApis, Low16(code)); }

namespace {

// The short names that an AndX block gives its next command.
constexpr CODE_NAME_ENTRY kAndXCommands[] = {
    {0x00, "Create Directory"}, {0x01, "Delete Directory"}, {0x02, "Open"}, {0x03, "Create"}, {0x04, "Close"},
    {0x05, "Flush"}, {0x06, "Delete"}, {0x07, "Rename"}, {0x08, "Query Information"}, {0x09, "Set Information"},
    {0x0A, "Read"}, {0x0B, "Write"}, {0x0C, "Lock Byte Range"}, {0x0D, "Unlock Byte Range"}, {0x0E, "Create Temp"},
    {0x0F, "Create New"}, {0x10, "Check Directory"}, {0x11, "Process Exit"}, {0x12, "Seek"},
    {0x13, "Lock And Read"}, {0x14, "Write And Unlock"}, {0x1A, "Read Raw"}, {0x1B, "Read MPX"},
    {0x1C, "Read MPX Secondary"}, {0x1D, "Write Raw"}, {0x1E, "Write MPX"}, {0x1F, "Write MPX Secondary"},
    {0x20, "Write Complete"}, {0x22, "Set Information2"}, {0x23, "Query Information2"}, {0x24, "Locking AndX"},
    {0x25, "Trans"}, {0x26, "Trans Secondary"}, {0x27, "IOCTL"}, {0x28, "IOCTL Secondary"}, {0x29, "Copy"},
    {0x2A, "Move"}, {0x2B, "Echo"}, {0x2C, "Write And Close"}, {0x2D, "Open AndX"}, {0x2E, "Read AndX"},
    {0x2F, "Write AndX"}, {0x31, "Close And Tree Disconnect"}, {0x32, "Trans2"}, {0x33, "Trans2 Secondary"},
    {0x34, "Find Close2"}, {0x35, "Find Notify Close"}, {0x70, "Tree Connect"}, {0x71, "Tree Disconnect"},
    {0x72, "Negotiate Protocol"}, {0x73, "Session Setup AndX"}, {0x74, "Logoff AndX"}, {0x75, "Tree Connect AndX"},
    {0x80, "Query Information Disk"}, {0x81, "Search"}, {0x82, "Find"}, {0x83, "Find Unique"}, {0x84, "Find Close"},
    {0xA0, "NT Trans"}, {0xA1, "NT Trans Secondary"}, {0xA2, "NT Create AndX"}, {0xA4, "NT Cancel"},
    {0xA5, "NT Rename"}, {0xC0, "Open Print File"}, {0xC1, "Write Print File"}, {0xC2, "Close Print File"},
    {0xC3, "Get Print Queue"}, {0xD0, "Send Single Block Message"}, {0xD1, "Send Broadcast Message"},
    {0xD2, "Forward User Name"}, {0xD3, "Cancel Forward"}, {0xD4, "Get Machine Name"},
    {0xD5, "Send Start of Multi-block Message"}, {0xD6, "Send End of Multi-block Message"},
    {0xD7, "Send Text of Multi-block Message"}, {0xD8, "SMBreadbulk"}, {0xD9, "SMBwritebulk"},
    {0xDA, "SMBwritebulkdata"}, {0xFE, "SMBinvalid"}, {0, nullptr},
};
static_assert(std::size(kAndXCommands) == 79 + 1);

constexpr CODE_NAME_ENTRY kOplockLevels[] = {
    {0, "Client is not holding oplock on this file"}, {1, "Level 2 oplock currently held by client"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kOpenFunctions[] = {
    {0, "Fail if file exists"}, {1, "Open file if it exists"}, {2, "Truncate file if it exists"}, {0, nullptr},
};

constexpr CODE_NAME_ENTRY kOpenActions[] = {
    {0x0000, "No action taken"},
    {0x0001, "The file existed and was opened"},
    {0x0002, "The file did not exist but was created"},
    {0x0003, "The file existed and was truncated"},
    {0x8001, "The file existed and was opened and an OpLock was granted"},
    {0x8002, "The file did not exist but was created and an OpLock was granted"},
    {0x8003, "The file existed and was truncated and an OpLock was granted"},
    {0, nullptr},
};

constexpr CODE_NAME_ENTRY kFileTypes[] = {
    {0, "Disk file or directory"}, {1, "Named pipe in byte mode"}, {2, "Named pipe in message mode"},
    {3, "Spooled printer"}, {0, nullptr},
};

}  // namespace

const char* GetSMBAndXCommandName(UINT code)            { return GetCodeName(kAndXCommands, static_cast<int32_t>(code & 0xFFu)); }
const char* GetSMBOplockLevelName(UINT level)           { return GetCodeName(kOplockLevels, static_cast<int32_t>(level & 0xFFu)); }
const char* GetSMBOpenFunctionName(UINT function)       { return GetCodeName(kOpenFunctions, static_cast<int32_t>(function & 0x7u)); }
const char* GetSMBOpenActionName(UINT action)           { return GetCodeName(kOpenActions, static_cast<int32_t>(action)); }
const char* GetSMBFileTypeName(UINT type)               { return GetCodeName(kFileTypes, static_cast<int32_t>(type & 0xFFu)); }
