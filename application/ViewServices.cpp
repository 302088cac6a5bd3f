#include "ViewServices.h"

namespace {

class CNoFrameServices : public IFrameServices {
public:
    void SetStatusText(const std::string&) override {}
    void WithdrawStatusText(const std::string&) override {}
    void ShowStatusCount(const char*, int32_t) override {}
    void ClearStatusCount() override {}
    void BeginProgress(unsigned) override {}
    bool SetProgress(unsigned) override { return false; }
    bool StepProgress() override { return false; }
    void EndProgress() override {}
    void ShowFindDialog(IWindowHandle*) override {}
    std::string GetMenuItemText(UINT) const override { return {}; }
    std::string GetLastFolder() const override { return {}; }
    void RememberFolderOf(const std::string&) override {}
};

}  // namespace

IFrameServices& NoFrameServices()
{
    static CNoFrameServices none;
    return none;
}
