#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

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

// Counts the releases of the reference it hands out.
class CountedObject : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(++releases); }

    int releases = 0;
};

TEST(ResourceOwnersTest, AComReferenceIsReleasedOnceWhenItsOwnerGoes) {
    CountedObject object;
    {
        const win::ComReference<IUnknown> reference(&object);
        EXPECT_EQ(object.releases, 0);
    }
    EXPECT_EQ(object.releases, 1);
}

TEST(ResourceOwnersTest, AComApartmentIsTheThreadsForItsOwnersLife) {
    HRESULT within = E_FAIL;
    HRESULT after = E_FAIL;
    std::thread([&] {
        {
            const win::ComApartment apartment;
            within = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
            CoUninitialize();
        }
        // Left, so that the thread may enter another kind.
        after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CoUninitialize();
    }).join();
    EXPECT_EQ(within, S_FALSE) << "entered already";
    EXPECT_EQ(after, S_OK);
}

}  // namespace
}  // namespace velmo::test
