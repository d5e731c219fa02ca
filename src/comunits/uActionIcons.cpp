#include "comunits/uActionIcons.h"

#include <QAction>
#include <QApplication>
#include <QStandardPaths>
#include <QStyle>

#include "comunits/uProcessObjects.h"

namespace comunits {
namespace {

struct IconChoice {
    const char* names;  // object names, separated by spaces, that show the same picture
    int glyph;          // id in the resource library, 0 for none
    const char* theme;
    QStyle::StandardPixmap standard;
};

// Theme names are freedesktop names; a theme that only ships the symbolic form (Adwaita)
// is asked for that too.
constexpr IconChoice kChoices[] = {
    // main window
    {"actReconnect", 0, "network-transmit-receive", QStyle::SP_BrowserReload},
    {"actChangeScheme", 0, "system-switch-user", QStyle::SP_DirHomeIcon},
    {"actExit", 53, "application-exit", QStyle::SP_DialogCloseButton},
    {"acReloadTRN", 0, "document-revert", QStyle::SP_ArrowBack},
    {"actExchangeSettings", 0, "preferences-system", QStyle::SP_FileDialogDetailedView},
    {"actRegisterServices", 0, "system-run", QStyle::SP_ComputerIcon},
    {"acDRRequest", 0, "mail-unread", QStyle::SP_FileDialogInfoView},
    {"actAbout", 0, "help-about", QStyle::SP_MessageBoxInformation},
    {"actEditClient", 107, "document-edit", QStyle::SP_FileDialogContentsView},
    {"acExportClientList", 0, "document-save-as", QStyle::SP_DialogSaveButton},
    // marks of the lists
    {"acSelAll acCheckAll", 10, "edit-select-all", QStyle::SP_DialogApplyButton},
    {"acDeSelAll acUnCheckAll", 11, "edit-clear-all", QStyle::SP_DialogResetButton},
    {"acInvSel acInvertCheck", 12, "edit-select", QStyle::SP_BrowserReload},
    // grid tools of the lists and the data-window templates
    {"acFind pFind", 1, "edit-find", QStyle::SP_FileDialogContentsView},
    {"acSort pSort", 2, "view-sort-ascending", QStyle::SP_ArrowDown},
    {"acReport pReport", 3, "document-print", QStyle::SP_FileIcon},
    {"acFilter pFilter acSetFilter", 4, "view-list", QStyle::SP_FileDialogListView},
    {"pFirst", 5, "go-first", QStyle::SP_MediaSkipBackward},
    {"pPrev", 6, "go-previous", QStyle::SP_MediaSeekBackward},
    {"pNext", 7, "go-next", QStyle::SP_MediaSeekForward},
    {"pLast", 8, "go-last", QStyle::SP_MediaSkipForward},
    {"pRefresh", 9, "view-refresh", QStyle::SP_BrowserReload},
    // request list
    {"acDRRequestConfirm", 109, "emblem-ok", QStyle::SP_DialogApplyButton},
    {"acDRRequestDeny", 110, "process-stop", QStyle::SP_DialogCancelButton},
    {"acDRSettings", 0, "preferences-other", QStyle::SP_FileDialogDetailedView},
    // schedule page of the exchange settings
    {"actAdd", 106, "list-add", QStyle::SP_FileDialogNewFolder},
    {"actDel", 108, "list-remove", QStyle::SP_TrashIcon},
    // side bar of the exchange settings: one picture per page
    {"tsCommon", 0, "preferences-system", QStyle::SP_FileDialogDetailedView},
    {"tsExport", 0, "document-send", QStyle::SP_ArrowUp},
    {"tsImport", 0, "folder-download", QStyle::SP_ArrowDown},
    {"tsEMail", 0, "mail-send-receive", QStyle::SP_DriveNetIcon},
    {"tsServices", 0, "system-run", QStyle::SP_ComputerIcon},
    {"tsSchedule", 0, "x-office-calendar", QStyle::SP_FileDialogListView},
    {"tsSecurity", 0, "security-high", QStyle::SP_MessageBoxWarning},
};

// Platforms without a desktop theme (offscreen, minimal, Windows) name none, or only the
// bare "hicolor" with no action pictures; the shipped theme then stands in. A desktop's
// own theme is left alone.
void EnsureIconTheme() {
    static const bool done = [] {
        const auto known = [] {
            return QIcon::hasThemeIcon(QStringLiteral("document-open")) ||
                   QIcon::hasThemeIcon(QStringLiteral("document-open-symbolic"));
        };
        if (!known()) {
            // Those platforms also search no system folders for themes.
            QStringList paths = QIcon::themeSearchPaths();
            for (const QString& folder : QStandardPaths::locateAll(
                     QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                     QStandardPaths::LocateDirectory)) {
                if (!paths.contains(folder)) {
                    paths << folder;
                }
            }
            QIcon::setThemeSearchPaths(paths);
            const QString before = QIcon::themeName();
            QIcon::setThemeName(QStringLiteral("Adwaita"));
            if (!known()) {
                QIcon::setThemeName(before);
            }
        }
        return true;
    }();
    (void)done;
}

QIcon ThemeIcon(const QString& name) {
    EnsureIconTheme();
    for (const QString& candidate : {name, name + QLatin1String("-symbolic")}) {
        if (QIcon::hasThemeIcon(candidate)) {
            return QIcon::fromTheme(candidate);
        }
    }
    return {};
}

}  // namespace

QIcon ActionIcon(const QString& name) {
    for (const IconChoice& choice : kChoices) {
        if (!QString::fromLatin1(choice.names).split(QLatin1Char(' ')).contains(name)) {
            continue;
        }
        if (choice.glyph != 0 && ProcessObjects::exists()) {
            QIcon glyph = ProcessObjects::instance().resourceLibrary().Glyph(choice.glyph);
            if (!glyph.isNull()) {
                return glyph;
            }
        }
        QIcon themed = ThemeIcon(QLatin1String(choice.theme));
        if (!themed.isNull()) {
            return themed;
        }
        return QApplication::style()->standardIcon(choice.standard);
    }
    return {};
}

void SetActionCaptions(std::initializer_list<QPair<QAction*, const QString*>> captions) {
    for (const auto& [action, text] : captions) {
        action->setText(*text);
        action->setToolTip(QString(*text).remove(QLatin1Char('&')));
    }
}

}  // namespace comunits
