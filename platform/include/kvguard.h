// Owners that let go of a resource on every way out of a function: a file handle, an allocator
// block, a parser's fields, a GDI object selected into a DC, a window's DC and a DIB section;
// and the counted allocator for standard containers.
// None is copied; header only, so the programs and every library (the DLLs too) share them.
#pragma once

#include <windows.h>

#include <new>

#include "jbase.h"

// Owns p, freed by Free(p) unless it is NULL: KvOwner<CsvFields*, jCsvFree> fields(jCsvSplit(...)).
template <class P, auto Free>
struct KvOwner {
    P p = nullptr;
    KvOwner() = default;
    explicit KvOwner(P owned) : p(owned) {}
    KvOwner(const KvOwner&) = delete;
    KvOwner& operator=(const KvOwner&) = delete;
    ~KvOwner()
    {
        if (p)
            Free(p);
    }
    // Hands p on: the owner holds nothing after.
    P take()
    {
        P r = p;
        p = nullptr;
        return r;
    }
};

// A counted allocator block (jMemAlloc).
template <class P = void*>
using KvBlock = KvOwner<P, jMemFree>;
// A line file of Base (jFilesOpenRead, jFilesCreate: NULL when it did not open).
using KvLineFile = KvOwner<HANDLE, jFilesClose>;

// The counted allocator for standard containers, std::vector<T, KvCounted<T>>: their blocks
// show in the leak checks and in what the tests measure of a reader's requests. A request the
// allocator refuses throws std::bad_alloc, as operator new would.
template <class T>
struct KvCounted {
    using value_type = T;
    KvCounted() = default;
    template <class U>
    KvCounted(const KvCounted<U>&)
    {
    }
    T* allocate(size_t n)
    {
        void* p = n <= size_t(-1) / sizeof(T) ? jMemAlloc(n * sizeof(T)) : nullptr;
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { jMemFree(p); }
    template <class U>
    bool operator==(const KvCounted<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const KvCounted<U>&) const
    {
        return false;
    }
};

#ifndef KV_WINDOWS_STUB  // the native parser builds have the owners above only

// A Win32 file handle (CreateFile: INVALID_HANDLE_VALUE when it did not open).
struct KvFile {
    HANDLE h = INVALID_HANDLE_VALUE;
    KvFile() = default;
    explicit KvFile(HANDLE file) : h(file) {}
    KvFile(const KvFile&) = delete;
    KvFile& operator=(const KvFile&) = delete;
    ~KvFile() { close(); }
    // Closes now; 0 when there was nothing open or the close failed (a write not flushed).
    int close()
    {
        HANDLE x = h;
        h = INVALID_HANDLE_VALUE;
        return x != INVALID_HANDLE_VALUE && CloseHandle(x);
    }
};

// A GDI object selected into a DC for a scope; the previous one goes back at its end.
struct KvSelect {
    HDC dc;
    HGDIOBJ old;
    KvSelect(HDC into, HGDIOBJ obj) : dc(into), old(into && obj ? SelectObject(into, obj) : NULL) {}
    KvSelect(const KvSelect&) = delete;
    KvSelect& operator=(const KvSelect&) = delete;
    ~KvSelect()
    {
        if (old)
            SelectObject(dc, old);
    }
};

// A window's DC (GetDC), released at the end of the scope; NULL window: the screen's.
struct KvWindowDC {
    HWND wnd;
    HDC dc;
    explicit KvWindowDC(HWND w) : wnd(w), dc(GetDC(w)) {}
    KvWindowDC(const KvWindowDC&) = delete;
    KvWindowDC& operator=(const KvWindowDC&) = delete;
    ~KvWindowDC()
    {
        if (dc)
            ReleaseDC(wnd, dc);
    }
};

// A DIB section of 24 or 32 bits a pixel, top-down (height < 0) or bottom-up, optionally
// selected into a memory DC of its own for drawing; everything goes with the owner.
struct KvDib {
    BITMAPINFO bi = {};
    HDC dc = NULL;
    HBITMAP bmp = NULL;
    HGDIOBJ old = NULL;
    void* bits = NULL;
    int w = 0, h = 0;  // in pixels (h whatever the row order)
    KvDib() = default;
    KvDib(const KvDib&) = delete;
    KvDib& operator=(const KvDib&) = delete;
    ~KvDib() { clear(); }
    // false when the section (or its DC) cannot be made; what was made is kept for clear().
    bool make(int width, int height, int bitCount, bool withDC)
    {
        clear();
        bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        bi.bmiHeader.biCompression = BI_RGB;
        if (withDC && !(dc = CreateCompatibleDC(NULL)))
            return false;
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
        if (!bmp || !bits)
            return false;
        if (dc)
            old = SelectObject(dc, bmp);
        w = width;
        h = height < 0 ? -height : height;
        return true;
    }
    template <class T>
    T* pixels() const
    {
        return static_cast<T*>(bits);
    }
    void clear()
    {
        if (old)
            SelectObject(dc, old);
        if (bmp)
            DeleteObject(bmp);
        if (dc)
            DeleteDC(dc);
        dc = NULL;
        bmp = NULL;
        old = NULL;
        bits = NULL;
        w = h = 0;
    }
};

#endif  // KV_WINDOWS_STUB
