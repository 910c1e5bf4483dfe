// The About panel's credits: three centred lines, the maker's name in bold as a link to its web site.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

#include "Shell/AboutPanel.h"
#include "Ui/Ui.h"

namespace {

TEST(AboutPanelTest, CreditsReadThreeCentredLinesWithTheMakerAsABoldLink) {
    const QUrl& website = AboutPanel::website();
    ASSERT_TRUE(website.isValid());
    EXPECT_EQ(website.scheme(), "https");
    ASSERT_FALSE(website.host().isEmpty());

    std::unique_ptr<QDialog> panel(AboutPanel::make());
    auto* credits = panel->findChild<QLabel*>("credits");
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->textFormat(), Qt::RichText);
    EXPECT_TRUE(credits->alignment() & Qt::AlignHCenter);
    // Clicking the name opens the site in the browser (or says that nothing could open it).
    QList<QUrl> opened;
    Ui::setAddressOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    emit credits->linkActivated(website.toString());
    Ui::setAddressOpener(nullptr);
    EXPECT_EQ(opened, QList<QUrl>{website});
    EXPECT_TRUE(credits->textInteractionFlags() & Qt::LinksAccessibleByMouse);

    QTextDocument document;
    document.setHtml(credits->text());
    EXPECT_EQ(document.toPlainText().split('\n'),
              QStringList({"A free utility from Brenmoor", "Native tools for live production.", website.host()}));
    EXPECT_FALSE(document.toPlainText().contains("://"));  // the domain only, no scheme

    int links = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty()) continue;
        EXPECT_TRUE(block.blockFormat().alignment() & Qt::AlignHCenter) << block.text().toStdString();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const bool isName = fragment.text() == "Brenmoor";
            SCOPED_TRACE(fragment.text().toStdString());
            EXPECT_EQ(format.isAnchor(), isName);
            EXPECT_EQ(format.fontWeight() >= QFont::Bold, isName);
            if (isName) {
                ++links;
                EXPECT_EQ(QUrl(format.anchorHref()), website);
            }
        }
    }
    EXPECT_EQ(links, 1);
}

}  // namespace
