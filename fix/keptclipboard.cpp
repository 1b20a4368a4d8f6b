// Each kind of clipboard handle copied by its own means; a handle only its owner understands
// (private and GDI-object formats) is not kept.
#include "keptclipboard.h"

#include <cstring>

namespace {

// Copies the clipboard's contents handle by handle and puts them back. A format's number decides
// its Kind, and the Kind decides how the handle is measured, copied and freed, so sizeOf, copyOf
// and release must agree about each one. Take fills the entries with copies this class owns,
// PutBack hands the clipboard fresh copies of those, and the destructor frees the entries, so the
// same contents can be put back more than once.
enum class Kind { Memory, Bitmap, Palette, EnhancedMetafile, MetafilePicture, None };

Kind kindOf(UINT format) {
    switch (format) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
        return Kind::Bitmap;
    case CF_PALETTE:
        return Kind::Palette;
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE:
        return Kind::EnhancedMetafile;
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT:
        return Kind::MetafilePicture;
    case CF_OWNERDISPLAY:
        return Kind::None;
    default:
        // A program gives these two ranges its own meaning, so a handle here need not be global
        // memory that GlobalSize and GlobalLock can work on.
        if ((format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) ||
            (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST))
            return Kind::None;
        return Kind::Memory;
    }
}

// Formats that Windows makes from one another, one bit a family.
unsigned familyOf(UINT format) {
    switch (format) {
    case CF_TEXT:
    case CF_OEMTEXT:
    case CF_UNICODETEXT:
        return 1;
    case CF_BITMAP:
    case CF_DIB:
    case CF_DIBV5:
        return 2;
    case CF_ENHMETAFILE:
    case CF_METAFILEPICT:
        return 4;
    default:
        // No bit: 0 never matches the mask in Take, so such a format is not skipped for an earlier
        // one.
        return 0;
    }
}

std::size_t sizeOf(Kind kind, HANDLE data) {
    switch (kind) {
    case Kind::Memory:
    case Kind::MetafilePicture:
        return GlobalSize(data);
    case Kind::Bitmap: {
        BITMAP bitmap{};
        // Bytes a row times rows: 100 by 50 pixels at 32 bits make 400 * 50 = 20000.
        return GetObjectW(data, sizeof bitmap, &bitmap)
                   ? static_cast<std::size_t>(bitmap.bmWidthBytes) * bitmap.bmHeight
                   : 0;
    }
    case Kind::EnhancedMetafile:
        return GetEnhMetaFileBits(static_cast<HENHMETAFILE>(data), 0, nullptr);
    case Kind::Palette:
    case Kind::None:
        break;
    }
    return 0;
}

HGLOBAL copyMemory(HGLOBAL memory) {
    const SIZE_T size = GlobalSize(memory);
    const void* from = GlobalLock(memory);
    if (!from)
        return nullptr;
    // At least one byte, since a movable block of 0 bytes is made as a discarded one, which cannot
    // be locked.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (void* to = copy ? GlobalLock(copy) : nullptr) {
        std::memcpy(to, from, size);
        GlobalUnlock(copy);
    } else if (copy) {
        // Allocated but not locked: freed here, so that the caller gets either a filled block or
        // null.
        GlobalFree(copy);
        copy = nullptr;
    }
    GlobalUnlock(memory);
    return copy;
}

HANDLE copyOf(Kind kind, HANDLE data) {
    switch (kind) {
    case Kind::Memory:
        return copyMemory(data);
    case Kind::Bitmap:
        return CopyImage(data, IMAGE_BITMAP, 0, 0, 0);
    case Kind::Palette: {
        WORD count = 0;
        if (!GetObjectW(data, sizeof count, &count) || count == 0)
            return nullptr;
        // LOGPALETTE already has room for one entry, so the buffer holds one more than count
        // needs.
        std::vector<BYTE> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
        auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
        palette->palVersion = 0x300;
        palette->palNumEntries = count;
        GetPaletteEntries(static_cast<HPALETTE>(data), 0, count, palette->palPalEntry);
        return CreatePalette(palette);
    }
    case Kind::EnhancedMetafile:
        return CopyEnhMetaFileW(static_cast<HENHMETAFILE>(data), nullptr);
    case Kind::MetafilePicture: {
        const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(data));
        if (!picture)
            return nullptr;
        METAFILEPICT copy = *picture;
        GlobalUnlock(data);
        // The block holds only a handle to the metafile. Copied as plain bytes, it would still
        // point at the clipboard's own metafile, which goes when the clipboard is emptied.
        copy.hMF = CopyMetaFileW(copy.hMF, nullptr);
        HGLOBAL memory = copy.hMF ? GlobalAlloc(GMEM_MOVEABLE, sizeof copy) : nullptr;
        if (auto* to = memory ? static_cast<METAFILEPICT*>(GlobalLock(memory)) : nullptr) {
            *to = copy;
            GlobalUnlock(memory);
            return memory;
        }
        if (copy.hMF)
            DeleteMetaFile(copy.hMF);
        if (memory)
            GlobalFree(memory);
        return nullptr;
    }
    case Kind::None:
        break;
    }
    return nullptr;
}

void release(Kind kind, HANDLE data) {
    switch (kind) {
    case Kind::Memory:
        GlobalFree(data);
        break;
    case Kind::Bitmap:
    case Kind::Palette:
        DeleteObject(data);
        break;
    case Kind::EnhancedMetafile:
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(data));
        break;
    case Kind::MetafilePicture:
        // The metafile goes first, because its handle is stored only in the block freed below.
        if (const auto* picture = static_cast<const METAFILEPICT*>(GlobalLock(data))) {
            DeleteMetaFile(picture->hMF);
            GlobalUnlock(data);
        }
        GlobalFree(data);
        break;
    case Kind::None:
        break;
    }
}

} // namespace

KeptClipboard KeptClipboard::Take(std::size_t limit) {
    KeptClipboard kept;
    std::size_t size = 0;
    unsigned families = 0;
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        const Kind kind = kindOf(format);
        if (kind == Kind::None)
            continue;
        // Formats come in the order they were put; those Windows makes from another come after
        // it. Asking for one would make it, for nothing.
        const unsigned family = familyOf(format);
        // With CF_UNICODETEXT taken the mask is 1, so a later CF_TEXT, also 1, is passed over.
        if (family & families)
            continue;
        families |= family;
        // This handle stays the clipboard's: it is copied, never freed here.
        const HANDLE data = GetClipboardData(format);
        if (!data)
            continue;
        size += sizeOf(kind, data);
        // Checked before copying: with a limit of 100, sizes 60 and 50 stop at 110, and only the
        // first is kept. A total equal to the limit still passes.
        if (size > limit) {
            kept.tooLarge_ = true;
            break;
        }
        if (const HANDLE copy = copyOf(kind, data))
            kept.entries_.push_back({format, copy});
    }
    return kept;
}

KeptClipboard::~KeptClipboard() {
    for (const Entry& entry : entries_)
        release(kindOf(entry.format), entry.data);
}

bool KeptClipboard::PutBack() const {
    // Emptying also makes the window that opened the clipboard its owner, so it has to come before
    // anything is set.
    if (!EmptyClipboard())
        return false;
    bool all = true;
    // Put back in the order kept, because readers take the order of formats as the owner's
    // preference.
    for (const Entry& entry : entries_) {
        const Kind kind = kindOf(entry.format);
        const HANDLE copy = copyOf(kind, entry.data);
        // Once set, the clipboard owns the copy; if not, it is ours to free.
        if (!copy || !SetClipboardData(entry.format, copy)) {
            if (copy)
                release(kind, copy);
            // One failure does not end the loop: the remaining formats are still put back.
            all = false;
        }
    }
    return all;
}
