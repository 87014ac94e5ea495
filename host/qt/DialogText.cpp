#include "host/qt/DialogText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>
#include <memory>
#include <span>

#include "platform/bundle/Languages.h"

namespace pdedialog {
namespace {

struct Translation {
  const char* english;
  const char* text;
};

// pde-dialog's words in Japanese, as a Japanese office's print dialog puts
// them.
constexpr Translation kJapanese[] = {
    {"General", "一般"},
    {"Printer:", "プリンター:"},
    {"Copies:", "部数:"},
    {"Document:", "書類:"},
    {"Choose...", "選択..."},
    {"Choose the document", "書類を選択"},
    {"Print", "印刷"},
    {"Cancel", "キャンセル"},
    {"OK", "OK"},
    // What the panel's pictures and indicator say to assistive technology.
    {"Getting folder names", "フォルダー名を取得中"},
    {"Keep the pass code for later jobs", "暗証番号を次回以降のジョブにも使う"},
    {"Keep the folder pass code for later jobs", "フォルダー暗証番号を次回以降のジョブにも使う"},
    {"Keep the folder name for later jobs", "フォルダー名を次回以降のジョブにも使う"},
    {"Keep the login name for later jobs", "ログイン名を次回以降のジョブにも使う"},
    {"Keep the password for later jobs", "パスワードを次回以降のジョブにも使う"},
    {"Keep the user number for later jobs", "ユーザー番号を次回以降のジョブにも使う"},
    {"Keep the account number for later jobs", "アカウント番号を次回以降のジョブにも使う"},
    {"Keep the user name for later jobs", "ユーザー名を次回以降のジョブにも使う"},
    {"Keep the job name for later jobs", "ジョブ名を次回以降のジョブにも使う"},
    {"No printer chosen", "プリンターが選択されていません"},
    {"Choose the printer for the document.", "書類を印刷するプリンターを選択してください。"},
    {"The document cannot be read.", "書類を読み込めません。"},
    {"The panel cannot be shown for this printer.", "このプリンターのパネルを表示できません。"},
    {"The printer did not take the job.", "プリンターがジョブを受け付けませんでした。"},
    {"The printing system does not answer.", "プリントシステムが応答しません。"},
    {"The printing system has no printers.", "プリントシステムにプリンターがありません。"},
    {"The printing system has no such printer.", "プリントシステムにそのプリンターはありません。"},
    {"Other users can read this job's codes.", "他のユーザーがこのジョブのコードを読み取れます。"},
    // What a printer keeps of the job-handling choices.
    {"This printer keeps every job-handling choice.",
     "このプリンターはジョブ処理の設定をすべて保持します。"},
    {"This printer keeps none of the job-handling choices.",
     "このプリンターはジョブ処理の設定を保持しません。"},
    {"This printer keeps: %1.", "このプリンターが保持する設定: %1。"},
    {"pass codes of up to %1 characters", "%1文字までのパスコード"},
    {"account numbers", "部門番号"},
    {"user numbers and login names", "ユーザー番号とログイン名"},
    {"The printer would print this job at once instead of holding it.",
     "このプリンターはジョブを保留せず、すぐに印刷します。"},
    {"Not kept: %1", "保持されない設定: %1"},
    {"Hold on the print server", "プリントサーバーで保留"},
    {"Print anyway", "このまま印刷"},
    {"The job is held on the print server.", "ジョブはプリントサーバーで保留されています。"},
    {"Release it with: %1", "解除するには: %1"},
    {"hold only", "保留のみ"},
    {"hold after print", "印刷後に保留"},
    {"sample print", "試し印刷"},
    {"quick file", "クイックファイル"},
    {"custom folder", "カスタムフォルダー"},
    {"account number", "部門番号"},
    {"user number", "ユーザー番号"},
    {"login name", "ログイン名"},
    {"password", "パスワード"},
    // The dialog for a job that waits at the print server, and the list of
    // such jobs.
    {"Job Handling", "ジョブ処理"},
    {"Job Handling – %1 on %2", "ジョブ処理 – %1（%2）"},
    {"%1 waits on %2 for its Job Handling.", "%1 は %2 でジョブ処理の設定を待っています。"},
    {"%1 jobs wait for their handling.", "%1件のジョブが処理の設定を待っています。"},
    {"Cancel Job", "ジョブをキャンセル"},
    {"Later", "後で"},
    {"Later for All", "すべて後で"},
    {"The job no longer waits: it was released, cancelled or removed elsewhere.",
     "このジョブはもう待機していません。ほかの場所で解除、キャンセル、または削除されました。"},
    {"The print server refused: the job is not yours, or is printing already.",
     "プリントサーバーが拒否しました。ご自分のジョブではないか、すでに印刷中です。"},
    {"The printer of this job is gone. The job stays held.",
     "このジョブのプリンターはもうありません。ジョブは保留されたままです。"},
    {"The printer's description cannot be read. The job stays held.",
     "プリンターの記述ファイルを読み込めません。ジョブは保留されたままです。"},
    {"Held Jobs", "保留中のジョブ"},
    {"Held Jobs…", "保留中のジョブ…"},
    {"Handle…", "処理…"},
    {"Release", "解除"},
    {"Refresh", "更新"},
    {"Quit", "終了"},
    {"No job of yours is held.", "保留中のジョブはありません。"},
    {"Job", "ジョブ"},
    {"Printer", "プリンター"},
    {"Document", "書類"},
    {"Waiting since", "待機開始"},
    {"Why", "理由"},
    {"waiting for Job Handling", "ジョブ処理の設定待ち"},
    {"held on the print server by its owner", "所有者がプリントサーバーで保留"},
    {"held for authentication", "認証待ちで保留"},
};

struct Language {
  const char* name;
  std::span<const Translation> words;
};

constexpr Language kLanguages[] = {
    {"ja", kJapanese},
};

// The table of `language`; empty for a language pde-dialog does not speak.
std::span<const Translation> WordsOf(const std::string& language) {
  for (const Language& known : kLanguages) {
    if (language == known.name) return known.words;
  }
  return {};
}

}  // namespace

QString DialogTextIn(const std::vector<std::string>& languages, const char* english) {
  for (const std::string& language : languages) {
    for (const Translation& word : WordsOf(language)) {
      if (std::strcmp(word.english, english) == 0) return QString::fromUtf8(word.text);
    }
  }
  return QString::fromUtf8(english);
}

QTranslator* LoadQtTranslations(QCoreApplication* application) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const std::string& language : platform::PreferredLanguages()) {
    auto translator = std::make_unique<QTranslator>(application);
    if (translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language), folder) &&
        application->installTranslator(translator.get())) {
      return translator.release();
    }
  }
  return nullptr;
}

}  // namespace pdedialog

QString dialogText(const char* english) {
  return pdedialog::DialogTextIn(platform::PreferredLanguages(), english);
}
