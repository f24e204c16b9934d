// The named and strip-run blocks of DGX document files: each call reads the file, and a save
// writes it again whole through the atomic replace (the bytes are dgx_blocks.cpp's); and the
// whole document, drawing and blocks, in one replacement.
#include <new>

#include "dgx_codec.h"
#include "drawint.h"
#include "file_internal.h"

namespace {

int writeOut(const char* path, const DgxOut& o)
{
    return jFilesWriteAtomic(path, o.buf.data(), o.buf.size());
}

}  // namespace

KVAPI int jFileSaveDGXTag(const char* path, const char* name, const void* data, int size)
{
    drawRecord("jFileSaveDGXTag %s %s %d", path ? path : "(null)", name ? name : "(null)", size);
    if (!name || size < 0 || (size && !data))
        return 0;
    std::vector<uint8_t> bytes;
    DgxDoc doc;
    DgxOut o;
    if (!dgxLoadDoc(path, &bytes, &doc) || !dgxNamedPut(doc, name, data, size_t(size), &o))
        return 0;
    return writeOut(path, o);
}

KVAPI int jFileLoadDGXTag(const char* path, const char* name, void* data, int size)
{
    drawRecord("jFileLoadDGXTag %s %s %d", path ? path : "(null)", name ? name : "(null)", size);
    if (!name || size < 0 || (size && !data))
        return 0;
    std::vector<uint8_t> bytes;
    DgxDoc doc;
    const uint8_t* p = nullptr;
    uint32_t len = 0;
    if (!dgxLoadDoc(path, &bytes, &doc) || !dgxNamedFind(doc, name, &p, &len))
        return 0;
    // A block of another size is not the one asked for.
    if (len != uint32_t(size))
        return 0;
    if (size)
        memcpy(data, p, size_t(size));
    return 1;
}

KVAPI int jFileSaveDGXSrun(const char* path, const STRIPRUN* srun)
{
    drawRecord("jFileSaveDGXSrun %s", path ? path : "(null)");
    if (!srun)
        return 0;
    std::vector<uint8_t> bytes;
    DgxDoc doc;
    DgxOut o;
    if (!dgxLoadDoc(path, &bytes, &doc) || !dgxSrunPut(doc, srun, &o))
        return 0;
    return writeOut(path, o);
}

KVAPI int jFileLoadDGXSrun(const char* path, STRIPRUN* srun)
{
    drawRecord("jFileLoadDGXSrun %s", path ? path : "(null)");
    if (!srun)
        return 0;
    std::vector<uint8_t> bytes;
    DgxDoc doc;
    if (!dgxLoadDoc(path, &bytes, &doc))
        return 0;
    return dgxSrunDecode(doc, srun);
}

KVAPI int jFileSaveDGXWhole(HGDB gdb, const char* path, const STRIPRUN* srun, const char* name, const void* data,
                            int size)
{
    drawRecord("jFileSaveDGXWhole %s %s %d", path ? path : "(null)", name ? name : "(null)", size);
    fileErrorSet(ERROR_INVALID_PARAMETER);
    if (!path || !*path || (name && (size < 0 || (size && !data))))
        return 0;
    fileErrorSet(ERROR_NOT_ENOUGH_MEMORY);
    // The bytes the three saves leave, made in memory: the drawing as jFileSave writes it, then
    // each block put into those bytes as its own save puts it into the file.
    DgxOut o;
    try {
        if (!dgxDocumentBytes(gdb, -1, &o))
            return 0;
        DgxDoc doc;
        if (srun) {
            DgxOut next;
            if (!dgxParse(o.buf.data(), o.buf.size(), &doc) || !dgxSrunPut(doc, srun, &next))
                return 0;
            o = std::move(next);
        }
        if (name) {
            DgxOut next;
            if (!dgxParse(o.buf.data(), o.buf.size(), &doc) || !dgxNamedPut(doc, name, data, size_t(size), &next))
                return 0;
            o = std::move(next);
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    fileErrorSet(0);
    if (writeOut(path, o))
        return 1;
    fileErrorSetSystem(ERROR_WRITE_FAULT);
    return 0;
}
