#pragma once

#include <QDialog>

class QLabel;
class QMovie;

// The animated hint on adding transforms. Holds the arrow cursor while it lives.
class MovieDlg : public QDialog
{
    Q_OBJECT

public:
    explicit MovieDlg(QWidget *parent = nullptr);
    ~MovieDlg() override;

    QMovie *movie() const { return m_movie; }

private:
    QLabel *m_textLabel1 = nullptr;
    QLabel *m_movieLabel = nullptr;
    QLabel *m_textLabel2 = nullptr;
    QMovie *m_movie = nullptr;
};
