#include "HexPacketView.h"

#include "ZELNADoc.h"

CHexPacketView::CHexPacketView(wxWindow* parent, CZELNADoc* document)
    : wxPanel(parent), m_Document(document)
{
    if (m_Document != nullptr)
        m_Document->SetHexView(&m_Messages);
}

CHexPacketView::~CHexPacketView()
{
    if (m_Document != nullptr && m_Document->GetHexView() == &m_Messages)
        m_Document->SetHexView(nullptr);
}
