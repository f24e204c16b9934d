// Hueway: the ICC profile's system side. A new profile takes the clock's date; the reader takes
// its bytes from the file in one piece (the whole profile for the header and tag table, the
// tag's own bytes for a tag) under the library's mutex, and hwicc.cpp parses them from memory.
#include <string.h>

#include "jbase.h"
#include "hwfail.h"
#include "hwicc.h"
#include "hwint.h"
#include "kvguard.h"

KVAPI IccProfile* jIccCreate(unsigned flags)
{
    IccProfile* icc = (IccProfile*)jMemAlloc(sizeof(IccProfile));
    if (!icc) return NULL;
    memset(icc, 0, sizeof *icc);
    icc->bSwapped = 1;
    IccHeader* h = &icc->header;
    const int vendor = (flags & 0x10) != 0;
    h->dwSize = 0;
    h->dwCmm = vendor ? HW_SIG('Q', 'Z', 'V', 'C') : HW_SIG('L', 'i', 'n', 'o');
    h->dwVersion = 0x02100000;
    if (flags & 0x02) {
        h->dwClass = HW_SIG('p', 'r', 't', 'r');
        h->dwColorSpace = HW_SIG('C', 'M', 'Y', 'K');
        h->dwPcs = HW_SIG('L', 'a', 'b', ' ');
    } else {
        h->dwClass = HW_SIG('l', 'i', 'n', 'k');
        h->dwColorSpace = HW_SIG('C', 'M', 'Y', 'K');
        h->dwPcs = HW_SIG('C', 'M', 'Y', 'K');
    }
    SYSTEMTIME st;
    GetLocalTime(&st);
    h->wDate[0] = st.wYear;
    h->wDate[1] = st.wMonth;
    h->wDate[2] = st.wDay;
    h->wDate[3] = st.wHour;
    h->wDate[4] = st.wMinute;
    h->wDate[5] = st.wSecond;
    h->dwMagic = HW_SIG('a', 'c', 's', 'p');
    h->dwPlatform = HW_SIG('M', 'S', 'F', 'T');
    h->dwFlags = 0;
    h->dwManufacturer = vendor ? HW_SIG('O', 'R', 'V', 'K') : HW_SIG('n', 'o', 'n', 'e');
    h->dwModel = h->dwManufacturer;
    h->dwIntent = 0;
    h->illuminant[0] = 0xF6D6;
    h->illuminant[1] = 0x10000;
    h->illuminant[2] = 0xD32D;
    h->dwCreator = vendor ? HW_SIG('O', 'R', 'V', 'K') : 0;
    return icc;
}

namespace {

// Larger than any profile whose luts the engine accepts (256 MB of tables at most).
constexpr uint64_t kIccMaxFile = (uint64_t)300 * 1024 * 1024;

// Reads `size` bytes at `offset` of the file into a new jMemAlloc block; NULL when the file
// cannot be opened, is shorter than offset + size or a read comes up short, with the reason in
// *fault (the caller decides whether it is a refusal). Shared reading: other programs (Windows
// colour management among them) may read the same profile at this moment; our own writers are
// kept out by the mutex and replace the file whole.
uint8_t* readBytes(const char* path, uint64_t offset, uint64_t size, uint64_t* fileSize, int* fault)
{
    KvFile f;
    f.h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (f.h == INVALID_HANDLE_VALUE) return (*fault = HWF_FILE_OPEN), nullptr;
    LARGE_INTEGER li;
    if (!GetFileSizeEx(f.h, &li) || li.QuadPart < 0) return (*fault = HWF_FILE_READ), nullptr;
    const uint64_t total = (uint64_t)li.QuadPart;
    if (fileSize) {
        // The whole file: as long as it is, within the limit.
        if (total > kIccMaxFile) return (*fault = HWF_FILE_SIZE), nullptr;
        *fileSize = total;
        offset = 0;
        size = total;
    }
    // The file may have changed since its table was read: check again.
    if (offset > total || size > total - offset || size > kIccMaxFile) return (*fault = HWF_ICC_TAG_BOUNDS), nullptr;
    uint8_t* block = (uint8_t*)jMemAlloc((size_t)size + 1);
    if (!block) return (*fault = HWF_MEMORY), nullptr;
    li.QuadPart = (LONGLONG)offset;
    bool ok = SetFilePointerEx(f.h, li, NULL, FILE_BEGIN) != 0;
    for (uint64_t done = 0; ok && done < size;) {
        const DWORD part = size - done > (1u << 20) ? (1u << 20) : (DWORD)(size - done);
        DWORD got = 0;
        ok = ReadFile(f.h, block + done, part, &got, NULL) && got == part;
        done += part;
    }
    if (!ok) {
        jMemFree(block);
        return (*fault = HWF_FILE_READ), nullptr;
    }
    return block;
}

}  // namespace

KVAPI IccProfile* jIccLoadHeader(const char* path)
{
    if (!path || !path[0]) return NULL;
    HwFileLock lock;
    uint64_t size = 0;
    KvBlock<uint8_t*> file;
    int fault = 0;
    file.p = readBytes(path, 0, 0, &size, &fault);
    if (!file.p) return hwFailWith(fault, (IccProfile*)NULL);
    IccProfile* icc = (IccProfile*)jMemAlloc(sizeof(IccProfile));
    if (!icc) return hwFailWith(HWF_MEMORY, (IccProfile*)NULL);
    memset(icc, 0, sizeof *icc);
    jStrCopyBounded(icc->szPath, sizeof icc->szPath, path);
    if (!hwIccParseHeader(file.p, size, icc)) {
        jMemFree(icc);
        return NULL;
    }
    return icc;
}

int hwIccReadHeader(const char* path, IccHeader* h)
{
    if (!path || !path[0] || !h) return 0;
    HwFileLock lock;
    KvBlock<uint8_t*> head;
    int fault = 0;  // a file too short for a header is no refusal here: the lists take it
    head.p = readBytes(path, 0, 128, NULL, &fault);
    if (!head.p) return 0;
    hwIccHeaderFrom(head.p, h);
    return 1;
}

static int loadAccepted(uint32_t sig)
{
    if (hwIsLutSig(sig)) return 1;
    switch (sig) {
    case HW_SIG('c', 'p', 'r', 't'):
    case HW_SIG('d', 'e', 's', 'c'):
    case HW_SIG('w', 't', 'p', 't'):
    case HW_SIG('b', 'k', 'p', 't'):
    case HW_SIG('r', 'X', 'Y', 'Z'):
    case HW_SIG('g', 'X', 'Y', 'Z'):
    case HW_SIG('b', 'X', 'Y', 'Z'):
    case HW_SIG('r', 'T', 'R', 'C'):
    case HW_SIG('g', 'T', 'R', 'C'):
    case HW_SIG('b', 'T', 'R', 'C'):
        return 1;
    default:
        return 0;
    }
}

KVAPI void* jIccLoadTag(IccProfile* icc, uint32_t sig)
{
    if (!icc || icc->nTagCount <= 0 || !icc->pTags) return NULL;
    if (!loadAccepted(sig)) return NULL;
    const IccTagEntry* entry = NULL;
    for (int i = 0; i < icc->nTagCount; ++i) {
        if (icc->pTags[i].sig == sig) {
            entry = &icc->pTags[i];
            break;
        }
    }
    if (!entry) return NULL;
    if (entry->size < 8) return hwFailWith(HWF_ICC_TAG_BODY, (void*)NULL);  // not even a type
    void* data = NULL;
    {
        HwFileLock lock;
        KvBlock<uint8_t*> tag;
        int fault = 0;
        tag.p = readBytes(icc->szPath, entry->offset, entry->size, NULL, &fault);
        if (!tag.p) return hwFailWith(fault, (void*)NULL);
        data = hwIccParseTag(sig, tag.p, entry->size, icc->bSwapped);
    }
    if (!data) return NULL;
    if (!jIccBindTag(icc, sig, data)) {
        jMemFree(data);
        return hwFailWith(HWF_MEMORY, (void*)NULL);
    }
    return data;
}

namespace {

int saveWith(int writer, IccProfile* icc, const char* path)
{
    if (!icc) return 0;
    jStrCopyBounded(icc->szPath, sizeof icc->szPath, path);
    if (!path || !path[0]) return 0;
    size_t size = 0;
    KvBlock<uint8_t*> bytes;
    bytes.p = hwIccFormat(writer, icc, &size);
    if (!bytes.p) return 0;
    HwFileLock lock;
    // Written beside the target and moved over it: a failed save keeps the last good profile.
    return jFilesWriteAtomic(path, bytes.p, size);
}

}  // namespace

KVAPI int jIccSaveProfile(IccProfile* icc, const char* path)
{
    return saveWith(0, icc, path);
}

KVAPI int jIccSaveDeviceProfile(IccProfile* icc, const char* path)
{
    return saveWith(1, icc, path);
}

KVAPI int jIccSaveLinkProfile(IccProfile* icc, const char* path)
{
    return saveWith(2, icc, path);
}
