// The common base of the data windows: the text table our own controls read by id, the
// locale formats given to date and time pickers, the image and text hooks run at
// construction, the phrase capture key, and the closing of a window through its handlers.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <utility>

class QAction;

namespace comunits {

// Texts by integer id for the controls of a window.
class TDKLDefSources {
public:
    void SetSource(int id, const QString& text) { FTexts.insert(id, text); }
    bool HasSource(int id) const { return FTexts.contains(id); }
    // Empty for an id without a text.
    QString Source(int id) const { return FTexts.value(id); }

private:
    QHash<int, QString> FTexts;
};

// The link through which a control finds its window's text table: a control with a property
// "SourceReference" (a QObject*) is given this object, and reads the table from it.
class TDKLSourcesReference : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    TDKLDefSources* Sources() const { return FSources; }
    void SetSources(TDKLDefSources* sources) { FSources = sources; }

private:
    TDKLDefSources* FSources = nullptr;
};

class TComBaseForm : public QDialog {
    Q_OBJECT

public:
    // Makes a window of class T and runs its construction (hooks and create handlers), which
    // no constructor can do: the overrides of T are called only once T exists.
    template <class T, class... Args>
    static std::unique_ptr<T, void (*)(T*)> Create(Args&&... args) {
        std::unique_ptr<T, void (*)(T*)> window(new T(std::forward<Args>(args)...),
                                                [](T* form) { DestroyForm(form); });
        static_cast<TComBaseForm&>(*window).Constructing();
        return window;
    }

    explicit TComBaseForm(QWidget* parent = nullptr);
    ~TComBaseForm() override;

    // The table the window's controls read; none before SetTexts.
    TDKLDefSources* DefSources() const { return FDefSources.get(); }
    bool IsClosing() const { return FClosing; }
    QStringList& ExtraPhrases() { return FExtraPhrases; }
    // Hands a component to the language pass; without a language service it has no effect.
    void RegisterComponent(QObject* component) { Q_UNUSED(component) }

    static QString GetLocaleDateFormat();
    // With seconds, without the time zone.
    static QString GetLocaleTimeFormat();
    static QString GetLocaleDateTimeFormat();
    // The locale format a picker showing this format gets: date, time or both.
    static QString LocaleFormatFor(const QString& pickerFormat);

    // Shows the phrase capture's message when its library lies in the program folder.
    void acDBGExistExecute();

    void done(int result) override;

protected:
    // The construction after the constructors: create handlers, then LoadImages (when the
    // resource library is loaded) and SetTexts.
    virtual void Constructing();
    // The window's create handlers; the base runs FormCreate.
    virtual void RunCreateHandlers();
    virtual void FormCreate();
    virtual void FormShow() {}
    // Closing was allowed; the window is about to hide.
    virtual void FormClose();
    // False keeps the window open.
    virtual bool FormCloseQuery() { return true; }
    virtual void FormDestroy();
    // Runs before the window is deleted by Create's deleter, with the whole window still there.
    virtual void BeforeDestruction() {}

    virtual void FirstHook() {}
    virtual void LoadImages() {}
    virtual void SetTexts();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    TDKLSourcesReference* DKLSourcesReference = nullptr;
    QAction* acDBGExist = nullptr;

    static void DestroyForm(TComBaseForm* form);
    // FormCloseQuery and, when it allows, FormClose: once per showing.
    bool CloseRequested();
    void PrepareControl(QObject& control);

    bool FClosing = false;
    bool FCloseHandled = false;
    std::unique_ptr<TDKLDefSources> FDefSources;
    QStringList FExtraPhrases;
};

}  // namespace comunits
