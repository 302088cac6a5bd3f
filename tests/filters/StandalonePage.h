#pragma once
// A page model over a profile store of its own whose working record is the given one, loaded as the
// sheet loads its pages: for tests of a page that need no profiles file.
#include "CaptureFilterProfiles.h"

struct OwnProfileStore {
    CCaptureFilterProfiles OwnedStore;
};

template <class PAGE>
class StandalonePage : private OwnProfileStore, public PAGE {
public:
    // Not loaded, as a page whose window was never created.
    StandalonePage() : PAGE(OwnedStore) {}
    explicit StandalonePage(const CAPTURE_FILTER_PROFILE& working) : PAGE(OwnedStore)
    {
        OwnedStore.SetWorking(working);
        PAGE::Load();
    }
};
