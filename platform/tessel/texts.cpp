// Tessel: text-line lists and text sheets.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include <string.h>

#include "jtessel.h"

struct MtLines {
    std::vector<std::string> lines;
};

struct MtSheet {
    std::vector<std::vector<std::string>> rows;
};

namespace {

// Far above any table the program keeps; refuses an index that is plainly garbage.
constexpr int kMaxIndex = 1 << 20;

// Handles come from the C++ heap, not from Base's counted allocator: the translation table
// stays open past the frame's leak check by design, and must not show up as a leak.
template <class T>
T* openHandle()
{
    return new (std::nothrow) T();
}

template <class T>
void closeHandle(T* h)
{
    delete h;
}

}  // namespace

// ---- line lists ---------------------------------------------------------------------------

KVAPI HTLN jmtTLN_Open(void)
{
    return openHandle<MtLines>();
}

KVAPI void jmtTLN_Close(HTLN list)
{
    closeHandle(list);
}

KVAPI int jmtTLN_SetText(HTLN list, int index, const char* text)
{
    if (!list || index < -1 || index >= kMaxIndex)
        return -1;
    if (index == -1)
        index = static_cast<int>(list->lines.size());
    try {
        if (static_cast<size_t>(index) >= list->lines.size())
            list->lines.resize(static_cast<size_t>(index) + 1);
        list->lines[index] = text ? text : "";
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return index;
}

KVAPI int jmtTLN_GetNum(HTLN list)
{
    return list ? static_cast<int>(list->lines.size()) : 0;
}

KVAPI const char* jmtTLN_PointText(HTLN list, int index)
{
    if (!list || index < 0 || static_cast<size_t>(index) >= list->lines.size())
        return "";
    return list->lines[index].c_str();
}

KVAPI int jmtTLN_GetText(HTLN list, int index, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    if (!list || index < 0 || static_cast<size_t>(index) >= list->lines.size())
        return 0;
    lstrcpynA(buffer, list->lines[index].c_str(), size);
    return 1;
}

KVAPI int jmtTLN_DeleteAll(HTLN list)
{
    if (!list)
        return 0;
    list->lines.clear();
    return 1;
}

KVAPI HTLN jmtTLN_FromCSV2(const char* line, int separator)
{
    if (!line)
        return NULL;
    HTLN list = jmtTLN_Open();
    if (!list)
        return NULL;
    // Quotes and separators are ASCII and never a Shift-JIS trail byte (trail bytes are
    // 0x40 and above), so a byte scan is safe for TAB and comma separators.
    const char sep = static_cast<char>(separator);
    const char* p = line;
    try {
        for (;;) {
            std::string field;
            if (*p == '"') {
                ++p;
                while (*p) {
                    if (*p == '"') {
                        if (p[1] == '"') {
                            field += '"';
                            p += 2;
                            continue;
                        }
                        ++p;
                        break;
                    }
                    field += *p++;
                }
            }
            // Unquoted text, or what follows a closing quote, is taken as it stands.
            while (*p && *p != sep)
                field += *p++;
            list->lines.push_back(field);
            if (*p != sep)
                break;
            ++p;
        }
    } catch (const std::bad_alloc&) {
        jmtTLN_Close(list);
        return NULL;
    }
    return list;
}

// ---- text sheets --------------------------------------------------------------------------

KVAPI HTSH jmtTSH_Open(void)
{
    return openHandle<MtSheet>();
}

KVAPI void jmtTSH_Close(HTSH sheet)
{
    closeHandle(sheet);
}

KVAPI int jmtTSH_Clear(HTSH sheet)
{
    if (!sheet)
        return 0;
    sheet->rows.clear();
    return 1;
}

KVAPI int jmtTSH_SetText(HTSH sheet, int row, int column, const char* text)
{
    if (!sheet || row < 0 || column < 0 || row >= kMaxIndex || column >= 4096)
        return 0;
    try {
        if (static_cast<size_t>(row) >= sheet->rows.size())
            sheet->rows.resize(static_cast<size_t>(row) + 1);
        auto& cells = sheet->rows[row];
        if (static_cast<size_t>(column) >= cells.size())
            cells.resize(static_cast<size_t>(column) + 1);
        cells[column] = text ? text : "";
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

KVAPI const char* jmtTSH_GetText(HTSH sheet, int row, int column)
{
    if (!sheet || row < 0 || column < 0 || static_cast<size_t>(row) >= sheet->rows.size())
        return "";
    const auto& cells = sheet->rows[row];
    if (static_cast<size_t>(column) >= cells.size())
        return "";
    return cells[column].c_str();
}

KVAPI int jmtTSH_GetRowNum(HTSH sheet)
{
    return sheet ? static_cast<int>(sheet->rows.size()) : 0;
}

KVAPI int jmtTSH_GetColNum(HTSH sheet, int row)
{
    if (!sheet || row < 0 || static_cast<size_t>(row) >= sheet->rows.size())
        return 0;
    return static_cast<int>(sheet->rows[row].size());
}

KVAPI int jmtTSH_Sort(HTSH sheet, jmtTSH_Compare compare)
{
    if (!sheet || !compare)
        return 0;
    try {
        std::vector<int> order(sheet->rows.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        // The comparison reads the unchanged sheet by the original row numbers.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return compare(sheet, a, b) < 0; });
        std::vector<std::vector<std::string>> sorted;
        sorted.reserve(order.size());
        for (int i : order)
            sorted.push_back(std::move(sheet->rows[i]));
        sheet->rows.swap(sorted);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}
