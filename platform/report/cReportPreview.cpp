/*
 * Shows a built report document as a non-modal dialog that deletes itself on close. The
 * constructor paginates the document once, builds the toolbar, outline and scroll area, and shows
 * controls according to the numbered options. Each page change or zoom change redraws only the
 * current page into an image on a label. In page-width mode, an event filter on the viewport
 * redraws when its width changes. Print and both exports pass their errors to ShowError, or to a
 * message box if none is set.
 */
#include "platform/report/cReportPreview.h"

#include "platform/report/cReportEngine.h"
#include "platform/windowrules/WindowRules.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Pages are laid out as a letter page at 96 dots per inch.
constexpr int kPageWidth = 816;
constexpr int kPageHeight = 1056;

// True only when the option is present and converts to true; a missing option counts as off.
bool Option(const std::map<int, QVariant>& options, int n)
{
    const auto it = options.find(n);
    return it != options.end() && it->second.toBool();
}

}  // namespace

cReportPreview::cReportPreview(cReportDocument document, const std::map<int, QVariant>& options, QPrinter* printer,
                               QWidget* owner)
    : QDialog(owner), m_doc(std::move(document)), m_printer(printer)
{
    setObjectName(QStringLiteral("cReportPreview"));
    setWindowTitle(m_doc.Title);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);

    // The page count at screen size: 11 in less 1 in of margins, 0.2 in a line.
    m_pages = m_doc.Paginate(std::max(4, int((11.0 - 1.0) / 0.2) - 6));

    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* first = new QPushButton(QStringLiteral("|<"), this);
    auto* previous = new QPushButton(QStringLiteral("<"), this);
    m_pageLabel = new QLabel(this);
    auto* next = new QPushButton(QStringLiteral(">"), this);
    auto* last = new QPushButton(QStringLiteral(">|"), this);
    m_zoom = new QComboBox(this);
    m_zoom->addItem(QStringLiteral("Page width"), 0);
    for (int z : {50, 75, 100, 150, 200}) m_zoom->addItem(QStringLiteral("%1 %").arg(z), z);
    m_print = new QPushButton(QStringLiteral("Print"), this);
    m_pdf = new QPushButton(QStringLiteral("Export PDF"), this);
    m_html = new QPushButton(QStringLiteral("Export HTML"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{first, previous, m_pageLabel, next, last, m_zoom})
        bar->addWidget(w);
    bar->addStretch();
    for (QWidget* w : std::initializer_list<QWidget*>{m_print, m_pdf, m_html}) bar->addWidget(w);
    outer->addLayout(bar);

    auto* body = new QHBoxLayout;
    m_outline = new QListWidget(this);
    m_outline->setObjectName(QStringLiteral("lstOutline"));
    m_outline->setMaximumWidth(220);
    // Lists each group heading once, skipping its " (continued)" repeats on later pages. Items are
    // indented three spaces per level and store their page index for itemClicked.
    for (size_t p = 0; p < m_pages.size(); ++p)
        for (const ReportLine& l : m_pages[p].Lines)
            if (l.LineKind == ReportLine::Group && !l.Text.endsWith(QLatin1String(" (continued)"))) {
                auto* item = new QListWidgetItem(QString(l.Level * 3, u' ') + l.Text, m_outline);
                item->setData(Qt::UserRole, int(p));
            }
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    // Page width follows the viewport, whose size is known only once laid out.
    m_scroll->viewport()->installEventFilter(this);
    m_canvas = new QLabel;
    m_scroll->setWidget(m_canvas);
    body->addWidget(m_outline);
    body->addWidget(m_scroll, 1);
    outer->addLayout(body, 1);

    const bool navigation = Option(options, 5);
    for (QWidget* w : std::initializer_list<QWidget*>{first, previous, m_pageLabel, next, last}) w->setVisible(navigation);
    m_print->setVisible(Option(options, 1));
    m_pdf->setVisible(Option(options, 2));
    m_html->setVisible(Option(options, 2));
    m_zoom->setVisible(Option(options, 3));
    const auto outline = options.find(6);
    // The outline is shown only when option 6 is exactly 1, not merely true.
    m_outline->setVisible(outline != options.end() && outline->second.toInt() == 1);
    const auto start = options.find(4);
    // Starting zoom: a missing option 4 or the value 2 means page width (0), and anything else
    // means 100 %. Index 3 is the "100 %" entry, after "Page width", 50 and 75.
    m_zoomPercent = (start == options.end() || start->second.toInt() == 2) ? 0 : 100;
    m_zoom->setCurrentIndex(m_zoomPercent == 0 ? 0 : 3);

    connect(first, &QPushButton::clicked, this, [this] { ShowPage(0); });
    connect(previous, &QPushButton::clicked, this, [this] { ShowPage(m_page - 1); });
    connect(next, &QPushButton::clicked, this, [this] { ShowPage(m_page + 1); });
    connect(last, &QPushButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
    connect(m_zoom, &QComboBox::activated, this, [this](int i) { SetZoom(m_zoom->itemData(i).toInt()); });
    connect(m_outline, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toInt()); });
    // Stays silent on success and on a failure with no text. That happens with a cancelled file
    // dialog or no printer.
    const auto report = [this](bool ok, const QString& error) {
        if (ok || error.isEmpty()) return;
        if (ShowError) ShowError(error);
        else QMessageBox::information(this, windowTitle(), error);
    };
    connect(m_print, &QPushButton::clicked, this, [this, report] {
        QString e;
        report(PrintReport(&e), e);
    });
    connect(m_pdf, &QPushButton::clicked, this, [this, report] {
        QString e;
        report(ExportPdf(QString(), &e), e);
    });
    connect(m_html, &QPushButton::clicked, this, [this, report] {
        QString e;
        report(ExportHtml(QString(), &e), e);
    });
    // No Close button of its own: Escape does nothing, the title bar closes it.
    InstallWindowRules(this, {});
    resize(900, 760);
    ShowPage(0);
}

void cReportPreview::ShowPage(int page)
{
    // Out-of-range requests from the buttons, such as previous on page 0, are clamped rather than
    // refused.
    m_page = std::clamp(page, 0, std::max(0, PageCount() - 1));
    m_pageLabel->setText(QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(PageCount()));
    Redraw();
}

void cReportPreview::SetZoom(int percent)
{
    m_zoomPercent = percent;
    Redraw();
}

// Redraws only in page-width mode and only when the width differs from the last drawn width, so
// repeated resizes of the same width cost nothing. The event is then passed on as usual.
bool cReportPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_zoomPercent == 0) {
        const int width = m_scroll->viewport()->width();
        if (width != m_drawnForWidth) Redraw();
    }
    return QDialog::eventFilter(watched, event);
}

void cReportPreview::Redraw()
{
    // Without pages there is nothing to index, so the canvas keeps whatever it showed before.
    if (m_pages.empty()) return;
    m_drawnForWidth = m_scroll->viewport()->width();
    const int viewWidth = m_drawnForWidth - 8;
    // In page-width mode, the scale fits the viewport less 8 pixels. An 824-pixel viewport gives
    // 816/816 = 1.0, which is an 816×1056 image; the scale never drops below 0.2. At 50 % the
    // image is 408×528.
    const double scale = m_zoomPercent == 0 ? std::max(0.2, double(viewWidth) / kPageWidth) : m_zoomPercent / 100.0;
    QImage image(int(kPageWidth * scale), int(kPageHeight * scale), QImage::Format_RGB32);
    // The resolution is set to 96 dpi times the scale, so point-sized text and other physical
    // sizes scale with the image.
    image.setDotsPerMeterX(int(96 * scale / 0.0254));
    image.setDotsPerMeterY(int(96 * scale / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    m_doc.PaintPage(painter, m_pages[size_t(m_page)], m_page, PageCount(), image.width(), image.height());
    painter.end();
    m_canvas->setPixmap(QPixmap::fromImage(image));
    m_canvas->resize(image.size());
}

bool cReportPreview::PrintReport(QString* error)
{
    // Without a printer, this returns false and leaves error untouched, so nothing is reported.
    if (!m_printer) return false;
    return m_doc.Print(*m_printer, error);
}

bool cReportPreview::Export(const QString& path, bool pdf, const QString& filter, QString* error)
{
    QString target = path;
    // An empty path opens a save dialog. If that is cancelled, the empty target returns false with
    // no error.
    if (target.isEmpty()) target = QFileDialog::getSaveFileName(this, windowTitle(), QString(), filter);
    if (target.isEmpty()) return false;
    return reportengine::ExportDocument(m_doc, target, pdf, error);
}

bool cReportPreview::ExportPdf(const QString& path, QString* error)
{
    return Export(path, true, QStringLiteral("PDF (*.pdf)"), error);
}

bool cReportPreview::ExportHtml(const QString& path, QString* error)
{
    return Export(path, false, QStringLiteral("HTML (*.html)"), error);
}

#include "moc_cReportPreview.cpp"
