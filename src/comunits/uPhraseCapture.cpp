#include "comunits/uPhraseCapture.h"

#include <QDir>
#include <QFileInfo>

namespace comunits {

std::optional<QString> PhraseCaptureMessage(const QString& folder) {
    const QFileInfo library(QDir(folder).filePath(QLatin1String(kPhraseCaptureLibrary)));
    if (!library.exists()) {
        return std::nullopt;
    }
    return QString::fromUtf8("Библиотека \"%1\" загружена")
        .arg(QDir::toNativeSeparators(library.absoluteFilePath()));
}

}  // namespace comunits
