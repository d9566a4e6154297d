// The dialog prompt's folder and file choices, walked with the keys a remote has and with typed
// paths; keys given to the dialog itself (as a driving program posts them) reach the path line.
#include "platform/ui/PromptPathChooser.h"

#include "platform/ui/PromptDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct ChooserTree
{
    QTemporaryDir tmp;
    QString root;
    ChooserTree()
    {
        root = QDir::cleanPath(tmp.path());
        for (const char* d : {"Movies/Action", "Movies/Drama", "music", ".hidden"})
            QDir().mkpath(root + "/" + d);
        for (const char* f : {"a.png", "B.JPG", "notes.txt", "Movies/poster.png"}) {
            QFile file(root + "/" + f);
            file.open(QIODevice::WriteOnly);
        }
    }
};

void Key(QWidget* Target, int QtKey, const QString& Text = QString())
{
    QKeyEvent press(QEvent::KeyPress, QtKey, Qt::NoModifier, Text);
    QCoreApplication::sendEvent(Target, &press);
}

void Type(QWidget* Target, const QString& Text)
{
    for (QChar c : Text)
        Key(Target, Qt::Key_unknown, QString(c));
}

QString PathLine(TPathChooserDialog& d) { return d.findChild<QLineEdit*>("PathChooser_Path")->text(); }

// Runs Script on the modal chooser once it is up; returns what the prompt answered.
QString WithOpenChooser(const std::function<QString()>& Ask, const std::function<void(TPathChooserDialog&)>& Script)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = dynamic_cast<TPathChooserDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        poll.stop();
        Script(*d);
    });
    poll.start(1);
    return Ask();
}

} // namespace

TEST(PromptPathChooser, FilterPatterns)
{
    EXPECT_EQ(PathChooserPatterns("Image (*.jpg *.jpeg *.png *.bmp)"),
        QList<QStringList>({{"*.jpg", "*.jpeg", "*.png", "*.bmp"}}));
    EXPECT_EQ(PathChooserPatterns("Player launcher (PDVD*);;All files (*)"), QList<QStringList>({{"PDVD*"}, {"*"}}));
    EXPECT_EQ(PathChooserPatterns("*.exe;*.bat"), QList<QStringList>({{"*.exe", "*.bat"}}));
    EXPECT_EQ(PathChooserPatterns(""), QList<QStringList>({{"*"}}));
}

TEST(PromptPathChooser, FolderChoiceWalkedWithTheRemoteKeys)
{
    ChooserTree t;
    TPathChooserDialog d(tPathChoice::Folder, "Select a directory", "Select", QString(), t.root);
    EXPECT_EQ(d.windowTitle(), "Select a directory");
    EXPECT_EQ(d.Folder(), t.root);
    EXPECT_EQ(d.Entries(), QStringList({"../", "Movies/", "music/"})); // no files, no hidden folders
    EXPECT_EQ(PathLine(d), t.root + "/");
    Key(&d, Qt::Key_Down);
    Key(&d, Qt::Key_Down);
    EXPECT_EQ(PathLine(d), t.root + "/Movies/");
    Key(&d, Qt::Key_Return); // opens it
    EXPECT_EQ(d.Folder(), t.root + "/Movies");
    EXPECT_EQ(d.Entries(), QStringList({"../", "Action/", "Drama/"}));
    Key(&d, Qt::Key_Down);
    Key(&d, Qt::Key_Down);
    Key(&d, Qt::Key_Down);
    Key(&d, Qt::Key_Down); // stays on the last entry
    EXPECT_EQ(PathLine(d), t.root + "/Movies/Drama/");
    Key(&d, Qt::Key_Return);
    EXPECT_TRUE(d.Chosen().isEmpty());
    Key(&d, Qt::Key_Return); // Enter on the shown folder takes it
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Chosen(), t.root + "/Movies/Drama");
}

TEST(PromptPathChooser, TypedPathsAndCancel)
{
    ChooserTree t;
    const std::unique_ptr<IPrompt> prompt = CreateLinuxPrompt();
    // A typed folder: the path line is selected when the choice opens, so typing replaces it;
    // characters given to the dialog itself reach the path line.
    EXPECT_EQ(WithOpenChooser([&] { return prompt->ChooseFolder("Select a directory", "Select", t.root + "/gone/deeper"); },
                  [&](TPathChooserDialog& d) {
                      EXPECT_EQ(d.Folder(), t.root); // the nearest existing folder
                      Type(&d, t.root + "/musix");
                      Key(&d, Qt::Key_Backspace);
                      Type(&d, "c");
                      Key(&d, Qt::Key_Return);
                      EXPECT_EQ(d.Folder(), t.root + "/music");
                      Key(&d, Qt::Key_Return);
                  }),
        t.root + "/music");
    // A missing path keeps the dialog open; Escape cancels.
    EXPECT_EQ(WithOpenChooser([&] { return prompt->ChooseFolder("Select a directory", "Select", t.root); },
                  [&](TPathChooserDialog& d) {
                      Key(&d, Qt::Key_End);
                      Type(&d, "nothing");
                      Key(&d, Qt::Key_Return);
                      EXPECT_TRUE(d.isVisible());
                      Key(&d, Qt::Key_Escape);
                  }),
        QString());
    // Back on the remote cancels as well.
    EXPECT_EQ(WithOpenChooser([&] { return prompt->ChooseFile("Open", "All files (*)", t.root); },
                  [&](TPathChooserDialog& d) { Key(&d, Qt::Key_Back); }),
        QString());
}

TEST(PromptPathChooser, FileChoiceListsTheFilesOfTheFilter)
{
    ChooserTree t;
    const std::unique_ptr<IPrompt> prompt = CreateLinuxPrompt();
    QStringList listed;
    const QString chosen = WithOpenChooser([&] { return prompt->ChooseFile("Open", "Image (*.jpg *.png);;All files (*)", t.root); },
        [&](TPathChooserDialog& d) {
            listed = d.Entries();
            // The folder entry opens the folder; a file entry is taken at once.
            Key(&d, Qt::Key_Down);
            Key(&d, Qt::Key_Down);
            Key(&d, Qt::Key_Return);
            EXPECT_EQ(d.Entries(), QStringList({"../", "Action/", "Drama/", "poster.png"}));
            Key(&d, Qt::Key_End); // not a chooser key: the path line moves its cursor
            Key(&d, Qt::Key_Up);
            EXPECT_EQ(PathLine(d), t.root + "/Movies/poster.png");
            Key(&d, Qt::Key_Return);
        });
    // Folders first, then the files of the first filter without regard to case.
    EXPECT_EQ(listed, QStringList({"../", "Movies/", "music/", "a.png", "B.JPG"}));
    EXPECT_EQ(chosen, t.root + "/Movies/poster.png");
    // A typed file outside the filter is taken too; a folder is not a file.
    EXPECT_EQ(WithOpenChooser([&] { return prompt->ChooseFile("Open", "Image (*.png)", t.root); },
                  [&](TPathChooserDialog& d) {
                      Key(&d, Qt::Key_End);
                      Type(&d, "notes.txt");
                      Key(&d, Qt::Key_Return);
                  }),
        t.root + "/notes.txt");
}
