#include "services/promptservice.h"

#include "services/runcontrol.h"

namespace {

// Opens nothing: writes what a box would say with the error log and answers Cancel, No or Stop
// where offered, else Ok.
class UnattendedPromptService : public PromptService
{
public:
    PromptButton showCriticalMessage(QWidget *, const QString &text, PromptButtons buttons,
                                     PromptButton) override
    {
        return answer(text, buttons);
    }

    PromptButton showWarningMessage(QWidget *, const QString &text, PromptButtons buttons,
                                    PromptButton) override
    {
        return answer(text, buttons);
    }

    PromptButton showInformationMessage(QWidget *, const QString &text, PromptButtons buttons,
                                        PromptButton) override
    {
        return answer(text, buttons);
    }

    // False tells the caller that nothing was confirmed; the output pointer is left unwritten and
    // holds no choice.
    bool askFileExtensionType(QWidget *, const QString &extension, const QList<FileType> &,
                              FileType *) override
    {
        logError(fileTypeQuestionText(extension));
        return false;
    }

    // Stops: the fatal path that follows says in one line that the ceiling was passed.
    std::optional<double> askMemoryCeiling(double, double) override { return std::nullopt; }

    // A null text pointer is allowed and logs an empty text. The text itself stays unchanged,
    // because nothing was confirmed.
    bool editText(const QString &, QString *text, bool, const QString &) override
    {
        logError(text ? *text : QString());
        return false;
    }

    std::optional<QString> chooseExcelSheet(QWidget *, const QStringList &, const QString &extraText,
                                            int) override
    {
        logError(extraText);
        return std::nullopt;
    }

    std::optional<QStringList> chooseExcelSheets(QWidget *, const QStringList &,
                                                 const QString &extraText) override
    {
        logError(extraText);
        return std::nullopt;
    }

    void showDataPreview(QWidget *, const QPoint &, const QString &, const Dataset *) override { }
    void compareDatasets(QWidget *, const QList<Node *> &) override { }
    void compareHeaders(QWidget *, const QList<Node *> &) override { }
    void showAddTransformsMovie(QWidget *) override { }
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &, QString *) override
    {
        return QString();
    }
    bool askDisableAutoRun(QWidget *, const QString &, const QStringList &) override { return false; }
    bool askDisableOutputs(QWidget *, const QString &, const QStringList &) override { return false; }
    std::optional<QString> chooseRecentDocument(QWidget *, const QStringList &, const QString &) override
    {
        return std::nullopt;
    }
    QStringList getOpenFileNames(QWidget *, const QString &, const QString &, const QString &) override
    {
        return QStringList();
    }
    std::optional<QLocale> chooseLocale(QWidget *, const QLocale &) override { return std::nullopt; }
    bool editPreferences(QWidget *) override { return false; }
    void showGettingStarted(QWidget *) override { }

    void showCellValue(QWidget *, DataTableModel *, const QModelIndex &) override { }
    void showRowValues(QWidget *, DataTableModel *, int) override { }

    std::optional<QFont> chooseFont(QWidget *, const QFont &, const QString &) override
    {
        return std::nullopt;
    }
    std::optional<KeysChoice> exploreKeys(QWidget *, Node *, Node *, const KeysChoice &) override
    {
        return std::nullopt;
    }
    std::optional<DuplicatesChoice> exploreDuplicates(QWidget *, const Dataset &,
                                                      const DuplicatesChoice &) override
    {
        return std::nullopt;
    }

private:
    // Shared by the three message boxes, which drop their default button: the answer depends on
    // the offered set alone.
    static PromptButton answer(const QString &text, PromptButtons buttons)
    {
        logError(text);
        return unattendedAnswer(buttons);
    }
};

// Null stands for the unattended service. The pointer owns nothing, so an installed service must
// live until it is replaced.
PromptService *installedService = nullptr;

} // namespace

PromptService::~PromptService() = default;

QString fileTypeQuestionText(const QString &extension)
{
    return QStringLiteral("Select a default file type for extension '%1'.").arg(extension);
}

// The parameters and the text differ in order: the maximum fills %1 and the usage %2. Both are
// rounded to one decimal, so a usage of 4.26 against a maximum of 4 reads as 4.3 GB and 4.0 GB.
QString memoryCeilingText(double usageGb, double maximumGb)
{
    return QStringLiteral("You have exceed the maximum process memory set in 'Preferences'.\n\n"
                          "Maximum memory usage=%1 GB. Current memory usage=%2 GB.\n\nWould you like to?:")
        .arg(maximumGb, 0, 'f', 1)
        .arg(usageGb, 0, 'f', 1);
}

// The first button of the list that is offered wins: Yes, No and Cancel together give Cancel, Yes
// and No give No. Ok is returned without a test, so a set with Yes alone gets it too.
PromptButton unattendedAnswer(PromptButtons buttons)
{
    for (PromptButton answer : {PromptButton::Cancel, PromptButton::No, PromptButton::Abort}) {
        if (buttons.testFlag(answer))
            return answer;
    }
    return PromptButton::Ok;
}

PromptService *unattendedPromptService()
{
    static UnattendedPromptService service;
    return &service;
}

PromptService *promptService()
{
    return installedService ? installedService : unattendedPromptService();
}

PromptService *setPromptService(PromptService *service)
{
    PromptService *previous = promptService();
    // The unattended service is stored as null, so passing back the pointer that an earlier call
    // returned restores the initial state.
    installedService = service == unattendedPromptService() ? nullptr : service;
    return previous;
}
