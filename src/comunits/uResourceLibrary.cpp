#include "comunits/uResourceLibrary.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

namespace comunits {

QString TResourceLibrary::ResourcePath(int id) {
    return QStringLiteral(":/DKLRes/%1.svg").arg(id);
}

void TResourceLibrary::Load(const QString& folder) {
    Unload();
    FLibrary.setFileName(QDir(folder).filePath(QLatin1String(kBaseName)));
    // Its resources register themselves when the library is loaded; one known image proves
    // it is the right library.
    FLoaded = FLibrary.load() && QFile::exists(ResourcePath(53));
    if (!FLoaded && FLibrary.isLoaded()) {
        FLibrary.unload();
    }
}

void TResourceLibrary::Unload() {
    if (FLibrary.isLoaded()) {
        FLibrary.unload();
    }
    FLoaded = false;
}

bool TResourceLibrary::HasBitmap(int id) const {
    return FLoaded && QFile::exists(ResourcePath(id));
}

QPixmap TResourceLibrary::Bitmap(int id, QSize size) const {
    if (!HasBitmap(id)) {
        return {};
    }
    QSvgRenderer renderer(ResourcePath(id));
    if (!renderer.isValid()) {
        return {};
    }
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QIcon TResourceLibrary::Glyph(int id, QSize size) const {
    const QPixmap normal = Bitmap(id, size);
    if (normal.isNull()) {
        return {};
    }
    QIcon icon(normal);
    // The disabled image is drawn by the style from the normal one.
    return icon;
}

}  // namespace comunits
