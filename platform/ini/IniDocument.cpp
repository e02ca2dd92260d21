/*
 * Holds a settings file as a list of text lines, plus the line ending, final newline, byte order
 * mark and encoding seen at Load, so Save writes every untouched line back unchanged. Lookups scan
 * the lines on each call: FindSection finds a header, SectionEnd finds the next header, and
 * ParseKeyLine reads each line between them, so no index has to be kept in step with edits.
 * SetValue edits the lines in place. Save writes them to a temporary copy beside the target, syncs
 * it and renames it over the target, and IsTemporaryCopy recognises such copies by the same marker
 * and length.
 */
#include "platform/ini/IniDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString StripQuotes(const QString& text)
{
    // Only a matching pair is removed: "\"a\"" gives a, while "\"a'" and a lone quote stay as they
    // are.
    if (text.size() >= 2) {
        const QChar first = text.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && text.back() == first)
            return text.mid(1, text.size() - 2);
    }
    return text;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take only part of the buffer, so the loop resumes at the first unwritten byte;
        // a call interrupted by a signal is retried.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

bool IniDocument::Load(const QString& path)
{
    // Resets every format flag first, so a failed or empty load leaves defaults and a reused
    // document carries nothing over from its previous file.
    m_lines.clear();
    m_crlf = false;
    m_finalNewline = true;
    m_bom = false;
    m_latin1 = false;
    QFile file(path);
    if (!file.exists()) return false;
    // Clearing errno shows whether the failed open set one; when it set none, EACCES is reported.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        if (errno == 0) errno = EACCES;
        return false;
    }
    QByteArray bytes = file.readAll();
    // A file read in part would be written back in part.
    if (file.error() != QFileDevice::NoError) {
        m_lines.clear();
        errno = EIO;
        return false;
    }
    // The UTF-8 byte order mark is dropped from the text and remembered, so Save puts it back.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        bytes.remove(0, 3);
    }
    // A file that is empty, or holds only the mark, yields no lines, and Save then writes no
    // newline.
    if (bytes.isEmpty()) return true;
    // One CRLF anywhere makes Save end every line with CRLF.
    m_crlf = bytes.contains("\r\n");
    // Files written on other systems may be in a single-byte code page; they
    // are read and written back byte for byte as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // hasError tells whether any byte sequence was not valid UTF-8. If so, the whole file is
    // reread as Latin-1, which maps each byte to one character.
    m_latin1 = utf8.hasError();
    if (m_latin1) text = QString::fromLatin1(bytes);
    m_lines = text.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" gives a, b and an empty last entry, which is dropped and recorded as the
    // final newline; "a\nb" keeps both lines and sets no final newline.
    m_finalNewline = text.endsWith(QLatin1Char('\n'));
    if (m_finalNewline) m_lines.removeLast();
    for (QString& line : m_lines) {
        // The carriage return left before each newline is removed, so keys and values never end in
        // \r.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    }
    return true;
}

std::optional<QString> IniDocument::SectionName(const QString& line)
{
    const QString t = line.trimmed();
    // A header is any trimmed line starting with "[". "[ Main ] x" yields Main, and an unclosed
    // "[Main" still counts as section Main.
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

std::optional<IniDocument::KeyLine> IniDocument::ParseKeyLine(const QString& line)
{
    const QString t = line.trimmed();
    // Blank lines and lines starting with ";" are not keys; SectionHasKeys and SetValue rely on
    // this to skip them.
    if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // A line without "=" is a key without a value.
    if (eq < 0) return KeyLine{t, QString()};
    // For ' Name = "a=b" ' the key is Name and the value a=b: only the first "=" splits the line,
    // and the quotes are dropped.
    return KeyLine{t.left(eq).trimmed(), StripQuotes(t.mid(eq + 1).trimmed())};
}

int IniDocument::FindSection(const QString& section) const
{
    const QString wanted = section.trimmed();
    for (int i = 0; i < m_lines.size(); ++i) {
        const std::optional<QString> name = SectionName(m_lines[i]);
        // The first matching header wins, so a later section of the same name is never read or
        // written.
        if (name && name->compare(wanted, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

int IniDocument::SectionEnd(int header) const
{
    int i = header + 1;
    while (i < m_lines.size() && !SectionName(m_lines[i])) ++i;
    return i;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const
{
    const int header = FindSection(section);
    if (header < 0) return std::nullopt;
    const QString wanted = key.trimmed();
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const std::optional<KeyLine> kl = ParseKeyLine(m_lines[i]);
        // The first line with the key wins. A key without "=" yields an empty value, which is
        // still distinct from nullopt.
        if (kl && kl->key.compare(wanted, Qt::CaseInsensitive) == 0) return kl->value;
    }
    return std::nullopt;
}

bool IniDocument::SectionHasKeys(const QString& section) const
{
    const int header = FindSection(section);
    if (header < 0) return false;
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        if (ParseKeyLine(m_lines[i])) return true;
    }
    return false;
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + value;
    const int header = FindSection(section);
    if (header < 0) {
        // A missing section is appended at the end of the file together with its key.
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(line);
        return;
    }
    const QString wanted = key.trimmed();
    const int end = SectionEnd(header);
    // Starts at the header, so a section with no keys gets its first key right after the header.
    int lastKey = header;
    for (int i = header + 1; i < end; ++i) {
        const std::optional<KeyLine> kl = ParseKeyLine(m_lines[i]);
        if (!kl) continue;
        // Only the first line of the key is replaced; later duplicates stay and are never read.
        if (kl->key.compare(wanted, Qt::CaseInsensitive) == 0) {
            m_lines[i] = line;
            return;
        }
        lastKey = i;
    }
    // New keys follow the section's last key, before any blank lines.
    m_lines.insert(lastKey + 1, line);
}

namespace {
// Marks Save's temporary copies, so start-up removes those and nothing a
// user named.
constexpr char kCopyMarker[] = ".~writing-";
// Matches the six X characters mkstemp requires at the end of its template.
constexpr int kCopyRandomLength = 6;  // mkstemp's XXXXXX

std::function<void(const QString&)>& ReplaceHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// A rename lasts through a power cut once its folder is synced.
void SyncFolderOf(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    // For "/etc/a.ini" the folder is "/etc", for "/a.ini" it is "/", and for a bare "a.ini" it is
    // the current folder.
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is left unsynced; the rename has already succeeded by then.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool IniDocument::IsTemporaryCopy(const QString& fileName, const QString& name)
{
    const QString prefix = fileName + QLatin1String(kCopyMarker);
    // For fileName "a.ini", only "a.ini.~writing-" followed by exactly six ASCII letters or digits
    // matches. A longer or shorter tail, or any other character in it, does not.
    if (name.size() != prefix.size() + kCopyRandomLength || !name.startsWith(prefix)) return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
        const QChar c = name[i];
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
    }
    return true;
}

void IniDocument::SetReplaceHook(std::function<void(const QString& path)> hook)
{
    ReplaceHook() = std::move(hook);
}

int IniDocument::Save(const QString& path) const
{
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = m_lines.join(eol);
    // An empty document gets no newline even if the loaded file had one.
    if (m_finalNewline && !m_lines.isEmpty()) text += eol;
    // Text loaded as Latin-1 is written back as Latin-1, keeping its single-byte form.
    QByteArray bytes = m_latin1 ? text.toLatin1() : text.toUtf8();
    if (m_bom) bytes.prepend("\xEF\xBB\xBF");

    const QByteArray target = QFile::encodeName(path);
    // The copy sits beside the target so the rename stays within one file system and replaces the
    // target in one step.
    QByteArray temp = target + kCopyMarker + QByteArray(kCopyRandomLength, 'X');
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return errno;
    struct stat st;
    mode_t mode = 0644;
    // mkstemp creates the copy readable only by its owner, so the target's permission bits are
    // carried over, or 0644 for a new file.
    if (::stat(target.constData(), &st) == 0) mode = st.st_mode & 07777;
    int error = 0;
    // fsync makes the bytes durable before the rename exposes them; errno is taken right after the
    // failing call.
    if (!WriteAll(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // The hook runs after the copy is complete and closed but before the rename, so a process
    // stopped there leaves the old file intact and a temporary copy behind.
    if (error == 0 && ReplaceHook()) ReplaceHook()(path);
    if (error == 0 && ::rename(temp.constData(), target.constData()) != 0) error = errno;
    // On any failure the copy is removed and the target is untouched; on success the folder is
    // synced so the rename itself survives a power cut.
    if (error != 0) ::unlink(temp.constData());
    else SyncFolderOf(target);
    return error;
}
