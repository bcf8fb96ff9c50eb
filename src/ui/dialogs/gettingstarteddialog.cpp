/*
 * Builds a welcome window with a picture, two texts and two buttons, and makes each button a way
 * of closing it. One button first asks the main window for the quick start guide, the other closes
 * straight away. Both end in accept(), so the dialog's result does not tell which one was pressed.
 */
#include "ui/dialogs/gettingstarteddialog.h"

#include "ui/appaccess.h"
#include "ui/dialogs/imageresources.h"
#include "ui/mainwindow/mainwindow.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

GettingStartedDialog::GettingStartedDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // Must run before the pixmap below is loaded, since a resource in a static library is not
    // found until it is registered.
    initImageResources();
    setObjectName(QStringLiteral("GettingStartedDialog"));
    resize(447, 332);
    setWindowTitle(QStringLiteral("Getting Started"));

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    auto *intro = new QLabel(
        QStringLiteral(
            "Get your data in the form you need it by connecting input, transform and output items."),
        this);
    intro->setObjectName(QStringLiteral("label_2"));
    layout->addWidget(intro);
    m_imageLabel = new QLabel(this);
    m_imageLabel->setObjectName(QStringLiteral("m_imageLabel"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    m_imageLabel->setSizePolicy(policy);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_imageLabel);
    auto *advice = new QLabel(
        QStringLiteral("If this is your first time using Morvane, then we strongly recommend you spend a few "
                       "minutes reading the quick start guide. It covers all the basic concepts."),
        this);
    advice->setObjectName(QStringLiteral("label"));
    advice->setWordWrap(true);
    layout->addWidget(advice);
    auto *buttons = new QVBoxLayout;
    buttons->setObjectName(QStringLiteral("verticalLayout"));
    m_quickStartButton = new QPushButton(QStringLiteral("Read the quick start guide"), this);
    m_quickStartButton->setObjectName(QStringLiteral("m_quickStartButton"));
    m_quickStartButton->setAutoDefault(false);
    // Enter presses this button unless the focus is on the other one, which keeps the auto-default
    // behaviour of push buttons in a dialog.
    m_quickStartButton->setDefault(true);
    m_continueButton = new QPushButton(QStringLiteral("I got this!"), this);
    m_continueButton->setObjectName(QStringLiteral("m_continueButton"));
    buttons->addWidget(m_quickStartButton);
    buttons->addWidget(m_continueButton);
    layout->addLayout(buttons);

    m_imageLabel->setMargin(25);
    m_imageLabel->setPixmap(QPixmap(QStringLiteral(":/images/intro-w.png")));
    // The widget's font cannot be changed in place, so a copy is altered and set back; family and
    // size stay as they were.
    QFont bold = m_quickStartButton->font();
    bold.setWeight(QFont::Bold);
    m_quickStartButton->setFont(bold);
    connect(m_quickStartButton, &QPushButton::clicked, this, &GettingStartedDialog::onQuickStart);
    connect(m_continueButton, &QPushButton::clicked, this, &GettingStartedDialog::onContinue);
    // Runs last so that the picture, its margin and the bold font count; the fitted size replaces
    // the one given to resize().
    adjustSize();
}

void GettingStartedDialog::onQuickStart()
{
    // Without a main window the guide is skipped and the dialog still closes.
    if (MainWindow *window = mainWindow())
        window->onHelpQuickStart();
    accept();
}

void GettingStartedDialog::onContinue()
{
    accept();
}
