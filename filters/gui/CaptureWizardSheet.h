#pragma once
// The "IP Capture Wizard": four steps (protocols, ports, addresses, sizes) over a copy of the
// wizard's answers, each step checked when the user goes on. The pages are the small family below,
// each drawing one step of the headless wizard model.
#include <functional>
#include <memory>

#include <wx/wizard.h>

#include "AddressNodeGrid.h"
#include "CaptureWizardModel.h"
#include "ViewServices.h"

class CCheckOptionTreeCtrl;
class CHistoryCombo;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

// The steps, in their order.
enum CaptureWizardStep { WIZARD_PROTOCOLS, WIZARD_PORTS, WIZARD_ADDRESSES, WIZARD_SIZES, WIZARD_STEPS };

class CCaptureWizardSheet : public wxWizard {
public:
    // services: the names (pickers), the settings store (remembered addresses), the port
    // definitions and the protocol styles; any of them may be null.
    CCaptureWizardSheet(wxWindow* parent, const CAPTURE_WIZARD_SETTINGS& settings, DWORD defaultBufferKB,
                        const VIEW_SERVICES& services);
    ~CCaptureWizardSheet() override;

    // Runs the wizard from its first step; true when the user finished it.
    bool Run();
    // The answers as the steps stored them.
    const CAPTURE_WIZARD_SETTINGS& GetSettings() const { return m_Model.GetSettings(); }
    CCaptureWizardModel& Model() { return m_Model; }
    wxWizardPage* Step(int step) const { return m_Steps[step]; }
    // The memory check of the sizes step (the application's by default).
    void SetBufferFitter(CCaptureWizardModel::BufferFitter fit) { m_Fit = std::move(fit); }
    const CCaptureWizardModel::BufferFitter& BufferFitter() const { return m_Fit; }
    const VIEW_SERVICES& Services() const { return m_Services; }

private:
    void OnPageChanging(wxWizardEvent& event);

    CCaptureWizardModel m_Model;
    VIEW_SERVICES m_Services;
    CCaptureWizardModel::BufferFitter m_Fit;
    wxWizardPageSimple* m_Steps[WIZARD_STEPS] = {};
};

// A step: its controls write the model as they change; Leave checks and stores (false with the
// refusal shown and its control focused).
class CCaptureWizardPage : public wxWizardPageSimple {
public:
    CCaptureWizardPage(CCaptureWizardSheet* sheet, const char* heading);
    virtual bool Leave() = 0;

protected:
    bool Refuse(const PAGE_MESSAGE& message);
    CCaptureWizardSheet* Sheet() const { return m_Sheet; }
    CCaptureWizardModel& Model() const { return m_Sheet->Model(); }
    wxBoxSizer* Body() const { return m_Body; }

private:
    CCaptureWizardSheet* m_Sheet;
    wxBoxSizer* m_Body;
};

class CCaptureProtocolsPage : public CCaptureWizardPage {
public:
    explicit CCaptureProtocolsPage(CCaptureWizardSheet* sheet);
    bool Leave() override;
    CCheckOptionTreeCtrl* Tree() const { return m_Tree; }

private:
    CCheckOptionTreeCtrl* m_Tree;
};

class CCapturePortsPage : public CCaptureWizardPage {
public:
    explicit CCapturePortsPage(CCaptureWizardSheet* sheet);
    bool Leave() override;

private:
    void ControlsFromModel();
    void EnableControls();

    wxCheckBox* m_Switch;
    wxChoice* m_Protocol;
    wxTextCtrl* m_Number[4];
    wxChoice* m_Transport[4];
    bool m_Updating = false;
};

class CCaptureAddressesPage : public CCaptureWizardPage {
public:
    explicit CCaptureAddressesPage(CCaptureWizardSheet* sheet);
    bool Leave() override;

private:
    void ControlsFromModel();
    void PickNode(int node);

    wxCheckBox* m_Switch;
    ADDRESS_NODE_GRID m_Nodes;
    wxChoice* m_Rule;
    bool m_Updating = false;
};

class CCaptureSizesPage : public CCaptureWizardPage {
public:
    explicit CCaptureSizesPage(CCaptureWizardSheet* sheet);
    bool Leave() override;

private:
    void ControlsFromModel();

    wxSlider* m_Slider;
    wxStaticText* m_SizeLabel;
    wxRadioButton* m_Circular;
    wxRadioButton* m_StopWhenFilled;
    CCheckOptionTreeCtrl* m_Tree;
    wxTextCtrl* m_Minimum;
    wxTextCtrl* m_Maximum;
};
