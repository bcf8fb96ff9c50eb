/*
 * Shows an animated picture between two texts and forces the arrow cursor for as long as the
 * object exists. The constructor pushes the cursor and starts the movie; the destructor undoes
 * both.
 */
#include "ui/dialogs/moviedlg.h"

#include "ui/dialogs/imageresources.h"

#include <QApplication>
#include <QLabel>
#include <QMovie>
#include <QVBoxLayout>

MovieDlg::MovieDlg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    // The animation below can be opened only after its resource is registered.
    initImageResources();
    setObjectName(QStringLiteral("MovieDlg"));
    resize(502, 447);
    setWindowTitle(QStringLiteral("How To Add Transforms"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_textLabel1 = new QLabel(this);
    m_textLabel1->setObjectName(QStringLiteral("m_textLabel1"));
    // The text brings its own line breaks, so the label must not add more.
    m_textLabel1->setWordWrap(false);
    layout->addWidget(m_textLabel1);
    m_movieLabel = new QLabel(this);
    m_movieLabel->setObjectName(QStringLiteral("m_movieLabel"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    m_movieLabel->setSizePolicy(policy);
    layout->addWidget(m_movieLabel);
    m_textLabel2 = new QLabel(this);
    m_textLabel2->setObjectName(QStringLiteral("m_textLabel2"));
    layout->addWidget(m_textLabel2);

    // The canvas may have set a busy or drag cursor; the hint is read with the arrow.
    QApplication::setOverrideCursor(Qt::ArrowCursor);

    m_textLabel1->setText(
        QStringLiteral("Click a transform button to transform data in the selected item(s). For example:\n * "
                       "Select one dataset "
                       "item and click the 'Case' transform button to create a new dataset,\nwith the text "
                       "case changed in 1 or "
                       "more columns.\n * Select two or more dataset items and click the 'Stack' transform "
                       "button to create a new "
                       "dataset,\nwith the selected datasets stacked one on top of the other."));
    m_textLabel2->setText(QStringLiteral("Check 'show advanced' to see all transforms available."));
    m_movie = new QMovie(QStringLiteral(":/images/add-transform-w.gif"), QByteArray(), this);
    m_movieLabel->setMovie(m_movie);
    m_movie->start();
    // start() has loaded the first frame by now, so the label, and then the window, can take its
    // size.
    m_movieLabel->adjustSize();
    adjustSize();
}

MovieDlg::~MovieDlg()
{
    // Override cursors form a stack, and this pops the one pushed by the constructor. Hiding the
    // dialog does not bring the old cursor back; it has to be destroyed.
    QApplication::restoreOverrideCursor();
    // The movie is also a child of the dialog; deleting it here takes it off the child list, so it
    // is not deleted twice.
    delete m_movie;
}
