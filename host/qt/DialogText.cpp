/*
 * Translates the program's own English strings by looking each up, by its exact text, in
 * per-language tables. WordsOf picks a table by language code, DialogTextIn walks a list of
 * languages in order and falls back to the English, and dialogText runs that over
 * platform::PreferredLanguages on each call. DialogTextWithNumber turns a string holding one
 * number into a %1 form, so that one table entry serves every number. DetailLine only capitalizes
 * text that comes from elsewhere, and LoadQtTranslations installs Qt's own qtbase catalogue for
 * the first preferred language that has one.
 */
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

// One table entry. The key is the whole English string, with its punctuation and any %1 or %2, so
// a caller whose text differs by one character gets the English back.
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
    {"Try again", "再試行"},
    {", ", "、"},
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
    // What other users of the print server can read of a job.
    {"Other users of this print server can read the pass code and password of this job.",
     "このプリントサーバーの他のユーザーが、このジョブの暗証番号とパスワードを読み取れます。"},
    {"Other users of this print server can read private details of this job.",
     "このプリントサーバーの他のユーザーが、このジョブの非公開の情報を読み取れます。"},
    {"Ask the administrator of the print server to keep them private.",
     "プリントサーバーの管理者に、これらを他のユーザーから隠すよう依頼してください。"},
    {"The administrator finds how in the section %1 of %2.",
     "管理者向けの手順は %2 の %1 の節にあります。"},
    {"This print server showed an earlier job's codes to other users.",
     "このプリントサーバーは、以前のジョブの暗証番号を他のユーザーに見せました。"},
    {"Other users can read these attributes of the job on %1: %2.",
     "%1 のジョブの次の属性を他のユーザーが読み取れます: %2。"},
    {"In each <Policy> of cupsd.conf:", "cupsd.conf の各 <Policy> の中に:"},
    {"Outside the policies:", "<Policy> の外に:"},
    // What a printer keeps of the job-handling choices.
    {"This printer keeps every job-handling choice.",
     "このプリンターはジョブ処理の設定をすべて保持します。"},
    {"This printer keeps: %1.", "このプリンターが保持する設定: %1。"},
    {"the job name", "ジョブ名"},
    {"pass codes of up to %1 digits", "%1桁までの暗証番号"},
    {"pass codes of up to %1 characters", "%1文字までの暗証番号"},
    {"account numbers", "アカウント番号"},
    {"user numbers and login names", "ユーザー番号とログイン名"},
    {"The printer would print this job at once instead of holding it.",
     "このプリンターはジョブを保持せず、すぐに印刷します。"},
    {"Not kept: %1", "保持されない設定: %1"},
    {"Hold on the print server", "プリントサーバーで保留"},
    {"Print anyway", "このまま印刷"},
    {"The job is held on the print server.", "ジョブはプリントサーバーで保留されています。"},
    {"Release it with: %1", "解除するには: %1"},
    // The choices a printer does not keep, as the panel names them, and why.
    {"hold only", "保持のみ"},
    {"hold after print", "印刷後に保持"},
    {"sample print", "サンプル印刷"},
    {"quick file", "クイックファイル"},
    {"custom folder", "カスタムフォルダー"},
    {"account number", "アカウント番号"},
    {"user number", "ユーザー番号"},
    {"login name", "ログイン名"},
    {"password", "パスワード"},
    {"the printer keeps no pass code", "プリンターは暗証番号を保持しません"},
    {"the pass code is empty", "暗証番号が空です"},
    {"the pass code is longer than the printer's %1 digits",
     "暗証番号がプリンターの上限の%1桁より長いです"},
    {"the pass code is longer than the printer's %1 characters",
     "暗証番号がプリンターの上限の%1文字より長いです"},
    {"the pass code has characters the printer does not take",
     "暗証番号にプリンターが受け付けない文字があります"},
    {"no job attribute that CUPS forwards keeps a copy at the printer",
     "CUPS が転送するジョブ属性には、プリンターにジョブを残すものがありません"},
    {"no job attribute that CUPS forwards files a job",
     "CUPS が転送するジョブ属性には、ジョブをファイリングするものがありません"},
    {"the printer keeps no account", "プリンターはアカウント番号を保持しません"},
    {"the printer keeps no user of a job", "プリンターはジョブのユーザーを保持しません"},
    {"no job attribute carries a login password", "ログインパスワードを運ぶジョブ属性がありません"},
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

// A language's code and its table. The code is compared to each entry of the language list by
// exact string equality, so "ja" matches only "ja" and not a longer form such as "ja_JP".
struct Language {
  const char* name;
  std::span<const Translation> words;
};

// Every language with translations appears here once, beside its table; a table not listed here is
// never consulted.
constexpr Language kLanguages[] = {
    {"ja", kJapanese},
};

// The table of `language`; empty for a language pde-dialog does not speak.
std::span<const Translation> WordsOf(const std::string& language) {
  // A linear search; the first entry with an equal code wins.
  for (const Language& known : kLanguages) {
    if (language == known.name) return known.words;
  }
  // An empty span makes the caller's inner loop run zero times, so an unknown language is passed
  // over rather than ending the search.
  return {};
}

}  // namespace

// The order of `languages` decides the result: the first language whose table holds `english`
// wins. A language with a table that lacks the key does not stop the search. For example, with
// {"fr", "ja"} and "Print", "fr" has no table and the "ja" entry is returned. When no language
// matches, the English itself comes back, read as UTF-8.
QString DialogTextIn(const std::vector<std::string>& languages, const char* english) {
  for (const std::string& language : languages) {
    for (const Translation& word : WordsOf(language)) {
      // strcmp is exact and case-sensitive, and needs `english` to be non-null.
      if (std::strcmp(word.english, english) == 0) return QString::fromUtf8(word.text);
    }
  }
  return QString::fromUtf8(english);
}

// Only the first run of digits becomes %1. For "the pass code is longer than the printer's 8
// digits", `first` is the index of '8' and `last` is one past it. The form "...printer's %1
// digits" is looked up, and arg puts "8" back. With no translation, the form itself comes back and
// arg restores the original English. In "12 and 3", only "12" is replaced, so "3" stays part of
// the key.
QString DialogTextWithNumber(const std::string& english) {
  size_t first = english.find_first_of("0123456789");
  // With no digits, the text is looked up as it is, and no arg is applied to it.
  if (first == std::string::npos) return dialogText(english.c_str());
  size_t last = english.find_first_not_of("0123456789", first);
  // The digits run to the end of the string, as in "up to 8".
  if (last == std::string::npos) last = english.size();
  std::string form = english.substr(0, first) + "%1" + english.substr(last);
  // The digits are substituted as text, so a leading zero is kept.
  return dialogText(form.c_str()).arg(QString::fromStdString(english.substr(first, last - first)));
}

// Only the first character changes, so "cannot reach host" becomes "Cannot reach host". A
// character with no upper case is left as it is.
QString DetailLine(const std::string& detail) {
  QString line = QString::fromStdString(detail);
  // The check is needed because indexing an empty QString at 0 is out of range; an empty detail
  // stays empty.
  if (!line.isEmpty()) line[0] = line[0].toUpper();
  return line;
}

// Tries each preferred language in order, looking for a file named qtbase_<language> in Qt's
// translations folder. A language whose file does not load, or whose translator the application
// does not install, is skipped.
QTranslator* LoadQtTranslations(QCoreApplication* application) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const std::string& language : platform::PreferredLanguages()) {
    // The unique_ptr deletes the translator of a language that failed at the end of this
    // iteration. release() on success leaves the translator owned by its parent, the application.
    auto translator = std::make_unique<QTranslator>(application);
    if (translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language), folder) &&
        application->installTranslator(translator.get())) {
      return translator.release();
    }
  }
  return nullptr;
}

}  // namespace pdedialog

// Defined outside the namespace, as the header declares it. The preferred languages are read again
// on every call.
QString dialogText(const char* english) {
  return pdedialog::DialogTextIn(platform::PreferredLanguages(), english);
}
