// The dialog host that shows real Qt dialogs.
#pragma once

#include "comunits/DialogHost.h"

namespace comunits {

class WidgetDialogHost final : public DialogHost {
public:
    ModalResult message(const MessageRequest& request) override;
    std::optional<QString> chooseFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const FolderRequest& request) override;
    int exec(QDialog& dialog) override;
};

}  // namespace comunits
