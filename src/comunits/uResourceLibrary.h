// The image library "DKLRes": button bitmaps under numeric ids.
#pragma once

#include <QIcon>
#include <QLibrary>
#include <QPixmap>
#include <QString>

namespace comunits {

class TResourceLibrary {
public:
    // Base name of the library; the platform adds its prefix and suffix (DKLRes.dll,
    // libDKLRes.so).
    static constexpr const char* kBaseName = "DKLRes";

    // Loads the library from the given folder. A missing or broken library leaves the handle
    // empty and is not reported.
    void Load(const QString& folder);
    void Unload();
    bool IsLoaded() const { return FLoaded; }

    bool HasBitmap(int id) const;
    // The bitmap of that id drawn at the given size; a null pixmap when the library is not
    // loaded or has no such id.
    QPixmap Bitmap(int id, QSize size = QSize(16, 16)) const;
    // Normal and disabled images of a button glyph.
    QIcon Glyph(int id, QSize size = QSize(16, 16)) const;

private:
    static QString ResourcePath(int id);

    QLibrary FLibrary;
    bool FLoaded = false;
};

}  // namespace comunits
