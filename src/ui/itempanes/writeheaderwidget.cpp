/*
 * Pairs a header check box with an "if empty" check box that is shown only when appending with the
 * header on. The write mode comes from outside, through the constructor and setWriteMode(), and
 * together with the header box it decides that visibility. A user's toggle of either box ends in
 * changed(), which tells listeners to read both values again.
 */
#include "ui/itempanes/writeheaderwidget.h"

#include "core/enums.h"

#include <QCheckBox>
#include <QHBoxLayout>

WriteHeaderWidget::WriteHeaderWidget(QWidget *parent, int writeMode, bool writeHeader, bool firstAppendOnly)
    : QWidget(parent)
    , m_writeMode(writeMode)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_writeHeaderCheckBox = new QCheckBox(QStringLiteral("write header"), this);
    m_writeHeaderCheckBox->setToolTip(QStringLiteral("Check to write the header to the file."));
    m_writeHeaderCheckBox->setChecked(writeHeader);
    layout->addWidget(m_writeHeaderCheckBox);
    layout->addSpacing(10);
    m_firstAppendOnlyCheckBox = new QCheckBox(QStringLiteral("if empty"), this);
    m_firstAppendOnlyCheckBox->setToolTip(QStringLiteral(
        "Check to only write the header if the file (sheet for Excel) is currently empty (and not "
        "for subsequent appends)."));
    m_firstAppendOnlyCheckBox->setChecked(firstAppendOnly);
    layout->addWidget(m_firstAppendOnlyCheckBox);
    layout->addStretch(1);
    // Connected after the initial setChecked() calls, so construction emits no changed().
    connect(m_writeHeaderCheckBox, &QCheckBox::toggled, this, &WriteHeaderWidget::onWriteHeaderChecked);
    connect(m_firstAppendOnlyCheckBox, &QCheckBox::toggled, this,
            &WriteHeaderWidget::onFirstAppendOnlyChecked);
    updateFirstAppendOnlyVisibility();
}

bool WriteHeaderWidget::writeHeader() const
{
    return m_writeHeaderCheckBox->isChecked();
}

bool WriteHeaderWidget::firstAppendOnly() const
{
    return m_firstAppendOnlyCheckBox->isChecked();
}

// Emits no changed(): the mode is the caller's own value, and neither check box changes state
// here.
void WriteHeaderWidget::setWriteMode(int writeMode)
{
    m_writeMode = writeMode;
    updateFirstAppendOnlyVisibility();
}

void WriteHeaderWidget::onWriteHeaderChecked()
{
    updateFirstAppendOnlyVisibility();
    emit changed();
}

void WriteHeaderWidget::onFirstAppendOnlyChecked()
{
    emit changed();
}

// Hiding keeps the check state, so switching from Append to Overwrite and back brings the earlier
// choice back.
void WriteHeaderWidget::updateFirstAppendOnlyVisibility()
{
    m_firstAppendOnlyCheckBox->setVisible(m_writeMode == int(WriteMode::Append)
                                          && m_writeHeaderCheckBox->isChecked());
}
