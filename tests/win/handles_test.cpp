#include <gtest/gtest.h>

#include <windows.h>

#include "win/handles.h"

namespace velmo::test {
namespace {

TEST(ResourceOwnersTest, GdiObjectsAreDeletedWhenTheirOwnerGoes) {
    HBRUSH raw = nullptr;
    {
        const win::Brush brush(CreateSolidBrush(RGB(1, 2, 3)));
        raw = brush.Get();
        EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(GetObjectType(raw), 0u);
}

TEST(ResourceOwnersTest, ASelectedObjectIsPutBackAndTheMemoryDcDeleted) {
    HDC raw = nullptr;
    {
        const win::MemoryDc dc(nullptr);
        raw = dc.Get();
        HGDIOBJ original = GetCurrentObject(raw, OBJ_BRUSH);
        const win::Brush brush(CreateSolidBrush(RGB(1, 2, 3)));
        {
            const win::SelectedObject selected(raw, brush.Get());
            EXPECT_EQ(GetCurrentObject(raw, OBJ_BRUSH), brush.Get());
        }
        EXPECT_EQ(GetCurrentObject(raw, OBJ_BRUSH), original);
    }
    EXPECT_EQ(GetObjectType(raw), 0u);
}

TEST(ResourceOwnersTest, AHandleIsClosedWhenItsOwnerGoes) {
    HANDLE raw = nullptr;
    {
        const win::ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        raw = event.Get();
        DWORD flags = 0;
        EXPECT_TRUE(GetHandleInformation(raw, &flags));
    }
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

}  // namespace
}  // namespace velmo::test
