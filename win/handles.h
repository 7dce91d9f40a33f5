#pragma once

#include <windows.h>
#include <objbase.h>
#include <wincrypt.h>

#include <utility>

// The owners of the system's handles: each closes or frees its handle when it
// goes, so that no path forgets one.
namespace velmo::win {

// Owns one system handle and gives it back with `Close` when it goes; moves,
// never copies.
template <typename Handle, void (*Close)(Handle)>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    ~UniqueHandle() { Reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // For calls such as SetWindowRgn that take the handle over.
    Handle Release() { return std::exchange(handle_, nullptr); }

private:
    void Reset() {
        if (handle_) {
            Close(handle_);
        }
        handle_ = nullptr;
    }

    Handle handle_ = nullptr;
};

inline void CloseKernelHandle(HANDLE handle) { CloseHandle(handle); }

// Owns a kernel object handle (process, thread, event, job) and closes it.
using ScopedHandle = UniqueHandle<HANDLE, CloseKernelHandle>;

inline void CloseRegistryKey(HKEY key) { RegCloseKey(key); }

// An open registry key, closed when this goes.
using RegistryKey = UniqueHandle<HKEY, CloseRegistryKey>;

template <typename Object>
void DeleteGdiObject(Object object) {
    DeleteObject(object);
}

// Owns one GDI object (bitmap, font, brush or region) and deletes it.
template <typename Object>
using GdiObject = UniqueHandle<Object, DeleteGdiObject<Object>>;

using Bitmap = GdiObject<HBITMAP>;
using Font = GdiObject<HFONT>;
using Brush = GdiObject<HBRUSH>;
using Region = GdiObject<HRGN>;

template <typename Interface>
void ReleaseComReference(Interface* object) {
    object->Release();
}

// Owns one reference to a COM object and releases it.
template <typename Interface>
using ComReference = UniqueHandle<Interface*, ReleaseComReference<Interface>>;

// The calling thread's single-threaded COM apartment, for this owner's life:
// calls that other programs make on the thread's objects arrive through its
// message loop, on the thread itself.
class ComApartment {
public:
    ComApartment() : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (entered_) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool entered_;
};

// A memory device context compatible with another one.
class MemoryDc {
public:
    explicit MemoryDc(HDC compatible_with) : dc_(CreateCompatibleDC(compatible_with)) {}
    ~MemoryDc() {
        if (dc_) {
            DeleteDC(dc_);
        }
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// The device context of a window's client area, outside painting.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) {
            ReleaseDC(window_, dc_);
        }
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// Selects an object into a device context and puts the previous one back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (previous_ && previous_ != HGDI_ERROR) {
            SelectObject(dc_, previous_);
        }
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

inline void DeleteBoundary(HANDLE boundary) { DeleteBoundaryDescriptor(boundary); }

// A boundary descriptor for private namespaces, deleted when this goes.
using BoundaryDescriptor = UniqueHandle<HANDLE, DeleteBoundary>;

// Closed without destroying it: the other processes that hold the namespace
// keep it.
inline void CloseNamespace(HANDLE opened) { ClosePrivateNamespace(opened, 0); }

// A private namespace opened or made by this process.
using PrivateNamespace = UniqueHandle<HANDLE, CloseNamespace>;

inline void FreeLocal(PSECURITY_DESCRIPTOR memory) { LocalFree(memory); }

// A security descriptor that the system allocated, freed with LocalFree.
using LocalSecurityDescriptor = UniqueHandle<PSECURITY_DESCRIPTOR, FreeLocal>;

// The output blob of the data protection functions, freed with LocalFree.
class ProtectedBlob {
public:
    ProtectedBlob() = default;
    ~ProtectedBlob() {
        if (blob.pbData) {
            LocalFree(blob.pbData);
        }
    }
    ProtectedBlob(const ProtectedBlob&) = delete;
    ProtectedBlob& operator=(const ProtectedBlob&) = delete;

    DATA_BLOB blob{};
};

}  // namespace velmo::win
