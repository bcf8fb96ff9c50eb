#pragma once

#include <QBitmap>
#include <QGraphicsView>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class GraphPaneToolTip;
class GraphScene;
class QAction;
class QMenu;
class TypeableMenu;

// The centre canvas: shows the live scene, keeps it fitted to the window until the user zooms,
// magnifies under the mouse and turns keys, wheel turns and drops into actions.
class GraphPane : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr double zoomInStep = 1.25;
    static constexpr double zoomOutStep = 0.8;
    static constexpr double maxZoomScale = 3.0;
    static constexpr double minZoomScale = 0.1;
    static constexpr double minFitWidth = 658.8;
    static constexpr double minFitHeight = 329.4;
    static constexpr int lensWidth = 450;
    static constexpr int lensHeight = 225;
    static constexpr qint64 copyQuestionCells = 1000000;

    explicit GraphPane(QWidget *parent = nullptr);
    ~GraphPane() override;

    GraphScene *graphScene() const;
    double scale() const;
    bool canZoomIn() const;
    bool canZoomOut() const;
    bool isAutoZoom() const { return m_autoZoom; }
    void setAutoZoom(bool on);
    void zoomToNodes();
    void showSelectedNodes();
    void previewNodeUnderCursor();
    void selectUpstream();
    void selectDownstream();
    void selectPrevious();
    void selectNext();
    Q_INVOKABLE void hideToolTip();
    void showContextMenu(QPoint viewPos);
    void showAddTransformMenu(const QString &typed, QPoint globalPos);
    // The right-click menu for the current selection; new items go to the scene point.
    std::unique_ptr<QMenu> createContextMenu(const QPointF &scenePoint);
    // The transforms that fit the selection, filtered by typed; null when none can be added.
    std::unique_ptr<TypeableMenu> createAddTransformMenu(const QString &typed, QPoint globalPos);
    // Runs in place of a menu's modal loop (tests); null restores the loop.
    static void setMenuExecHook(std::function<void(QMenu *menu, QPoint globalPos)> hook);

    GraphPaneToolTip *graphToolTip() const { return m_toolTip; }
    bool isMagnifying() const { return m_magnify; }
    // The hint painted over an empty canvas; empty once the scene holds any item.
    QString emptyCanvasHint() const;
    // The lens rectangle in viewport coordinates around the mouse, for a viewport of the size.
    static QRect lensRect(const QSize &viewport, const QPoint &centre);
    // How much the lens enlarges for a lens of the height at the view scale.
    static double lensMagnification(int lensHeight, double viewScale);
    // Whether copying a dataset of that many rows and columns asks first.
    static bool copyNeedsQuestion(qint64 rows, qint64 columns);

signals:
    void zoomButtonClicked();
    void typedCharInNote(QChar c);

public slots:
    void onNodesAdded();
    void onNodesDeleted();
    void onAutoZoom();
    void onZoomToFit();
    void onZoomIn();
    void onZoomOut();
    void onCopyDataSelected();
    void onMagnifyUnderCursor(bool on);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void fit(const QRectF &rect);
    // One zoom step anchored under the mouse, within the limits; false when refused.
    bool zoomStep(bool in);
    void selectOnly(class Node *node);
    void repaintLens(const QPoint &pos);
    void paintLens();
    void execMenu(QMenu *menu, QPoint globalPos, QAction *at = nullptr);

    bool m_autoZoom = true;
    GraphPaneToolTip *m_toolTip = nullptr;
    bool m_magnify = false;
    QPoint m_mousePos;
    bool m_mouseInside = true;
    QBitmap m_lensMask;
    QPixmap m_lensImage;
};
