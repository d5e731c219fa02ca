#include "AboutBox.h"

#include <openssl/crypto.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QtGlobal>

#include "about/AboutApi.h"

namespace about {
namespace {

IDialogRunner* gRunner = nullptr;

bool russian(int language) {
    return language == 25;
}

// The compiler this library was built with, as the box names it.
#if defined(__clang__)
QString compiler() {
    return QStringLiteral("Clang %1.%2").arg(__clang_major__).arg(__clang_minor__);
}
#elif defined(__GNUC__)
QString compiler() {
    return QStringLiteral("GCC %1.%2.%3")
        .arg(__GNUC__)
        .arg(__GNUC_MINOR__)
        .arg(__GNUC_PATCHLEVEL__);
}
#elif defined(_MSC_VER)
QString compiler() {
    return QStringLiteral("MSVC %1").arg(_MSC_VER);
}
#else
QString compiler() {
    return QStringLiteral("?");
}
#endif

}  // namespace

QString AboutText(int language) {
    const bool ru = russian(language);
    const QString build = QStringLiteral(__DATE__ " " __TIME__);
    QStringList lines;
    lines << QStringLiteral("<b>KVR OC Vezad</b>");
    lines << (ru ? QString::fromUtf8("Администрирование обмена данными ОЦ и Web")
                 : QStringLiteral("Administration of the OC to Web data exchange"));
    lines << QString();
    lines << (ru ? QString::fromUtf8("Версия: %1") : QStringLiteral("Version: %1"))
                 .arg(QStringLiteral(KVR_PRODUCT_VERSION));
    lines << (ru ? QString::fromUtf8("Сборка: %1, %2") : QStringLiteral("Build: %1, %2"))
                 .arg(build, compiler());
    lines << QString();
    lines << (ru ? QString::fromUtf8("Библиотеки:") : QStringLiteral("Libraries:"));
    lines << QStringLiteral("Qt %1 (%2 %3)")
                 .arg(QString::fromLatin1(qVersion()),
                      ru ? QString::fromUtf8("собрано с") : QStringLiteral("built with"),
                      QStringLiteral(KVR_QT_BUILD_VERSION));
    lines << QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
    return lines.join(QStringLiteral("<br>"));
}

AboutBox::AboutBox(int language, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(russian(language) ? QString::fromUtf8("О программе") : QStringLiteral("About"));
    auto* text = new QLabel(AboutText(language), this);
    text->setObjectName(QStringLiteral("lblAbout"));
    text->setTextFormat(Qt::RichText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

}  // namespace about

extern "C" {

ABOUT_EXPORT void ABOUT_CALL ShowAboutBoxLangSupport(std::int32_t language, std::int32_t /*flag*/) {
    about::AboutBox box(language);
    if (about::gRunner) {
        about::gRunner->execDialog(box);
    } else {
        box.exec();
    }
}

ABOUT_EXPORT void ABOUT_CALL SetAboutDialogRunner(about::IDialogRunner* runner) {
    about::gRunner = runner;
}
}
