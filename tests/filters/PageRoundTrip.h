#pragma once
// The way a page's copy reaches the profiles file and back: saved under a name through the store,
// written, read by a fresh store. What comes back must be the page copy byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "CaptureFilterProfiles.h"
#include "ProfileTestFolders.h"

class PageRoundTripTest : public ProfileFoldersTest {
protected:
    void SetUp() override
    {
        ProfileFoldersTest::SetUp();
        m_Store = std::make_unique<CCaptureFilterProfiles>();
    }

    CCaptureFilterProfiles& Store() { return *m_Store; }
    const CAPTURE_FILTER_PROFILE& Working() { return *m_Store->GetWorking(); }

    // Saves the page copy as "edited", writes the file, and returns what a fresh store reads back.
    CAPTURE_FILTER_PROFILE ThroughTheFile(const CAPTURE_FILTER_PROFILE& copy)
    {
        EXPECT_TRUE(m_Store->SaveAs("edited", copy));
        const int index = m_Store->GetCurrent();
        EXPECT_TRUE(m_Store->Save());
        auto fresh = std::make_unique<CCaptureFilterProfiles>();
        EXPECT_TRUE(fresh->Load());
        CAPTURE_FILTER_PROFILE back{};
        EXPECT_TRUE(fresh->GetProfile(index, &back));
        return back;
    }

    // The copy as SaveAs names it, for comparing with what the file gave back.
    static CAPTURE_FILTER_PROFILE Named(CAPTURE_FILTER_PROFILE copy)
    {
        SetProfileNameField(copy.Name, sizeof(copy.Name), "edited");
        return copy;
    }

    static bool SameBytes(const CAPTURE_FILTER_PROFILE& a, const CAPTURE_FILTER_PROFILE& b)
    {
        return std::memcmp(&a, &b, sizeof(a)) == 0;
    }

private:
    std::unique_ptr<CCaptureFilterProfiles> m_Store;
};
