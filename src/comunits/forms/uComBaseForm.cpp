/*
 * Builds a data window in two stages and closes it through one gate. The constructor makes only
 * the text link and the shortcut action; Constructing then runs the create handlers, loads images
 * and sets the texts. FormCreate walks the child tree, giving controls the link and pickers a
 * locale format. Both done() and closeEvent() pass CloseRequested, which shares FCloseHandled with
 * showEvent so that the close handlers run once per showing.
 */
#include "comunits/forms/uComBaseForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QLocale>
#include <QMetaProperty>

#include "comunits/uCommonTexts.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/uPhraseCapture.h"
#include "comunits/uProcessObjects.h"
#include "platform/system/ProgramFolder.h"

namespace comunits {
namespace {

constexpr int kFirstSourceId = 98;
constexpr int kLastSourceId = 145;

bool HasProperty(const QObject& object, const char* name) {
    return object.metaObject()->indexOfProperty(name) >= 0;
}

// The format without its time zone letters ("t" outside quoted text) and the blank that
// parted them from the rest: pickers show local times, and "23:24:24 UTC" is no time the
// operator types.
QString WithoutTimeZone(const QString& format) {
    QString result;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) {
            // A doubled quote toggles twice and so leaves the state as it was.
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('t')) {
            while (i + 1 < format.size() && format[i + 1] == QLatin1Char('t')) {
                ++i;
            }
            // In "HH:mm:ss t" the blank before the letters goes, leaving "HH:mm:ss"; in "t HH:mm"
            // nothing precedes them, so the blank after them is skipped.
            if (!result.isEmpty() && result.back().isSpace()) {
                result.chop(1);
            } else {
                while (i + 1 < format.size() && format[i + 1].isSpace()) {
                    ++i;
                }
            }
            continue;
        }
        result += c;
    }
    return result.trimmed();
}

}  // namespace

TComBaseForm::TComBaseForm(QWidget* parent) : QDialog(parent) {
    DKLSourcesReference = new TDKLSourcesReference(this);
    DKLSourcesReference->setObjectName(QStringLiteral("DKLSourcesReference"));
    acDBGExist = new QAction(QStringLiteral("acDBGExist"), this);
    acDBGExist->setObjectName(QStringLiteral("acDBGExist"));
    acDBGExist->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    acDBGExist->setShortcutContext(Qt::WindowShortcut);
    connect(acDBGExist, &QAction::triggered, this,
            [this] { RunGuarded([this] { acDBGExistExecute(); }); });
    addAction(acDBGExist);
}

TComBaseForm::~TComBaseForm() = default;

// The teardown hooks run before delete because, once destructors start, virtual calls no longer
// reach the descendant's overrides.
void TComBaseForm::DestroyForm(TComBaseForm* form) {
    form->BeforeDestruction();
    form->FormDestroy();
    delete form;
}

// FormCreate comes first, so controls receive the text link while its table is still unset;
// SetTexts fills it last. The exists() test has to precede instance().
void TComBaseForm::Constructing() {
    RunCreateHandlers();
    if (ProcessObjects::exists() && ProcessObjects::instance().resourceLibrary().IsLoaded()) {
        LoadImages();
    }
    SetTexts();
}

void TComBaseForm::RunCreateHandlers() {
    FormCreate();
}

void TComBaseForm::SetTexts() {
    // The table is built once and kept, so a repeated call hands the link the same pointer. Ids
    // from 98 to 145 without a text are left out, and HasSource stays false for them.
    if (!FDefSources) {
        FDefSources = std::make_unique<TDKLDefSources>();
        for (int id = kFirstSourceId; id <= kLastSourceId; ++id) {
            if (common::HasCommonSourceText(id)) {
                FDefSources->SetSource(id, common::CommonSourceText(id));
            }
        }
    }
    DKLSourcesReference->SetSources(FDefSources.get());
}

void TComBaseForm::FormCreate() {
    FClosing = false;
    FExtraPhrases.clear();
    // Depth first in child order, so controls inside panels and group boxes are reached.
    for (QObject* child : children()) {
        PrepareControl(*child);
    }
}

// Properties are looked up by exact name, so a control needs no particular class to take part.
// Controls made after this walk are not reached by it.
void TComBaseForm::PrepareControl(QObject& control) {
    if (control.isWidgetType()) {
        if (HasProperty(control, "SourceReference")) {
            control.setProperty("SourceReference",
                                QVariant::fromValue<QObject*>(DKLSourcesReference));
            RegisterComponent(&control);
        }
        // Date and time pickers: our own ("Format") and Qt's ("displayFormat").
        const char* format = HasProperty(control, "Format")          ? "Format"
                             : HasProperty(control, "displayFormat") ? "displayFormat"
                                                                     : nullptr;
        const bool hasDate = HasProperty(control, "Date") || HasProperty(control, "date");
        if (format && hasDate) {
            control.setProperty(format, LocaleFormatFor(control.property(format).toString()));
        }
    }
    for (QObject* child : control.children()) {
        PrepareControl(*child);
    }
}

QString TComBaseForm::GetLocaleDateFormat() {
    return QLocale().dateFormat(QLocale::ShortFormat);
}

QString TComBaseForm::GetLocaleTimeFormat() {
    return WithoutTimeZone(QLocale().timeFormat(QLocale::LongFormat));
}

QString TComBaseForm::GetLocaleDateTimeFormat() {
    return GetLocaleDateFormat() + QLatin1Char(' ') + GetLocaleTimeFormat();
}

// Looks only for an hour and a day letter, in either case: "HH:mm" gives the time format,
// "dd.MM.yyyy" the date, "dd.MM.yyyy hh:mm" both. An empty format gives the date.
QString TComBaseForm::LocaleFormatFor(const QString& pickerFormat) {
    const QString upper = pickerFormat.toUpper();
    if (!upper.contains(QLatin1Char('H'))) {
        return GetLocaleDateFormat();
    }
    if (!upper.contains(QLatin1Char('D'))) {
        return GetLocaleTimeFormat();
    }
    return GetLocaleDateTimeFormat();
}

void TComBaseForm::acDBGExistExecute() {
    if (const auto message = PhraseCaptureMessage(
            QString::fromStdU16String(platform::programFolder().u16string()))) {
        ComMessage(this, *message, ckInformation);
    }
}

void TComBaseForm::FormClose() {
    FClosing = true;
}

void TComBaseForm::FormDestroy() {
    FExtraPhrases.clear();
}

void TComBaseForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not rerun FormShow or rearm the close handlers.
    if (!event->spontaneous()) {
        FCloseHandled = false;
        FormShow();
    }
}

bool TComBaseForm::CloseRequested() {
    if (FCloseHandled) {
        return true;
    }
    if (!FormCloseQuery()) {
        return false;
    }
    // Set before FormClose, so a close requested inside that handler does not run it again. A
    // refusal above leaves the flag clear, and the next attempt asks again.
    FCloseHandled = true;
    FormClose();
    return true;
}

// Every way out of a dialog (its buttons, Escape, close()) ends here or in closeEvent.
void TComBaseForm::done(int result) {
    if (CloseRequested()) {
        QDialog::done(result);
    }
}

void TComBaseForm::closeEvent(QCloseEvent* event) {
    if (!CloseRequested()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent calls reject() on a visible dialog, which comes back through done();
    // FCloseHandled lets that second pass through without asking again.
    QDialog::closeEvent(event);
}

}  // namespace comunits
