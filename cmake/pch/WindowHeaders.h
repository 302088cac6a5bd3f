// The headers that nearly every window file includes, parsed once per build into a precompiled
// header (see CMakeLists.txt). A file still includes what it uses: this list only saves time.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/wx.h>
#include <wx/artprov.h>
#include <wx/bookctrl.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/docview.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/print.h>
#include <wx/splitter.h>
#include <wx/valtext.h>
