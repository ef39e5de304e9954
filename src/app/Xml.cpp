#include "app/Xml.h"

#include <fcntl.h>
#include <signal.h>
#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "app/FileSystem.h"
#include "app/Log.h"
#include "app/StringUtil.h"
#include "engine/Files.h"
#include "engine/Platform.h"
#include "engine/Text.h"

namespace {

// Attribute texts are converted through these, grown to fit each text whole:
// wide readers return a pointer into the wide one.
std::vector<char> s_attrNarrow;
std::vector<wchar_t> s_attrWide;

// Number of the next parse report of this run.
int s_reportCount = 0;
// The reports of this run by the text they show (and the directory they went
// to): a damaged file read again and again is reported once.
std::unordered_map<size_t, std::wstring> s_reportedTexts;

// No real file nests deeper than a few dozen levels; TinyXML's parser and the
// loaders above it recurse once a level and would run out of stack.
constexpr int kMaxDepth = 256;
// A parse report shows at most this much of the text.
constexpr size_t kMaxReportText = 256 * 1024;

void LogError(const std::wstring& text) { engLog::Instance()->Write(engLogRecord(LOG_ERROR, text)); }

const wchar_t* ToWideBuffer(const char* text) {
    if (!g_engine || !text) return nullptr;
    // A UTF-8 text never has more characters than bytes.
    s_attrWide.assign(std::strlen(text) + 1, L'\0');
    g_engine->NarrowToWide(text, s_attrWide.data(), static_cast<int>(s_attrWide.size()));
    return s_attrWide.data();
}

const char* ToNarrowBuffer(const wchar_t* text) {
    if (!g_engine || !text) return nullptr;
    s_attrNarrow.assign(4 * std::wcslen(text) + 1, '\0');
    g_engine->WideToNarrow(text, s_attrNarrow.data(), static_cast<int>(s_attrNarrow.size()));
    return s_attrNarrow.data();
}

// The text with every byte that is no part of a UTF-8 character turned into
// U+FFFD, as the text conversion reads it anyway; false when it has none.
// TinyXML takes a byte that starts a character for the whole character, so a
// broken one at the end of a value swallowed the closing quote and the rest
// of the file with it.
bool RepairUtf8(const char* text, std::string& out) {
    const size_t length = std::strlen(text);
    const auto plain = [](char c) { return static_cast<unsigned char>(c) < 0x80; };
    if (std::all_of(text, text + length, plain)) return false;
    out = engine::WideToUtf8(engine::Utf8ToWide(std::string(text, length)));
    return out != text;
}

// "%d": leading blanks and a sign allowed; false when no digits follow.
// Values beyond int clamp to its range.
bool ParseInt(const char* text, int& out) {
    if (!text) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text) return false;
    if (value < INT_MIN)
        out = INT_MIN;
    else if (value > INT_MAX)
        out = INT_MAX;
    else
        out = static_cast<int>(value);
    return true;
}

// "%lf" in the "C" locale whatever the process locale is; false when no
// number begins the text.
bool ParseFloat(const char* text, float& out) {
    if (!text) return false;
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double value = cLocale ? strtod_l(text, &end, cLocale) : std::strtod(text, &end);
    if (end == text) return false;
    out = static_cast<float>(value);
    return true;
}

// True when elements nest deeper than the limit. A quick scan, not a parse:
// comments, CDATA and quoted attribute values are skipped.
bool NestsDeeperThan(const char* p, int limit) {
    int depth = 0;
    while (*p) {
        if (*p != '<') {
            ++p;
            continue;
        }
        if (std::strncmp(p, "<!--", 4) == 0 || std::strncmp(p, "<![CDATA[", 9) == 0) {
            p = std::strstr(p, p[2] == '-' ? "-->" : "]]>");
            if (!p) return false;
            p += 3;
            continue;
        }
        if (p[1] == '/') {
            if (depth > 0) --depth;
            p += 2;
            continue;
        }
        if (p[1] == '?' || p[1] == '!') {
            p += 2;
            continue;
        }
        if (++depth > limit) return true;
        const char* q = p + 1;
        for (char quote = 0; *q; ++q) {
            if (quote) {
                if (*q == quote) quote = 0;
            } else if (*q == '"' || *q == '\'') {
                quote = *q;
            } else if (*q == '>') {
                break;
            }
        }
        if (!*q) return false;
        if (q[-1] == '/') --depth;
        p = q + 1;
    }
    return false;
}

// Where a relative name is written: the user directory, as every other write.
std::string WriteTarget(const char* path) {
    if (path[0] == '/') return path;
    const std::wstring user = engFileSystem::Instance()->GetUserDir();
    if (user.empty()) return {};
    return engStringUtil::Instance()->ToNarrow(user.c_str()) + path;
}

// Each process writes its own temporary file, so that a second copy of the
// game on the same user directory never takes this one's write in progress
// for a leftover: "<target>.<pid>.tmp".
std::string TempFileOf(const std::string& target) { return target + "." + std::to_string(getpid()) + ".tmp"; }

// A process that no longer runs: its temporary files are leftovers.
bool ProcessGone(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// The writer's process of a temporary file of the file named `target`, or 0
// for the plain "<target>.tmp" of older saves; -1 when `file` is no such name.
long TempOwner(const std::string& target, const std::string& file) {
    const std::string prefix = target + ".";
    if (file == target + ".tmp") return 0;
    if (file.size() <= prefix.size() + 4 || file.compare(0, prefix.size(), prefix) != 0 ||
        file.compare(file.size() - 4, 4, ".tmp") != 0)
        return -1;
    const std::string digits = file.substr(prefix.size(), file.size() - prefix.size() - 4);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return -1;
    return std::stol(digits);
}

// A save killed between writing and renaming leaves its temporary file
// behind; those of processes still running are theirs and stay, unless
// `anyWriter`: the caller knows no save of the file is under way.
void RemoveStaleTemp(const std::string& target, bool anyWriter = false) {
    if (target.empty()) return;
    namespace fs = std::filesystem;
    const fs::path targetPath(target);
    const fs::path parent = targetPath.parent_path().empty() ? fs::path(".") : targetPath.parent_path();
    const std::string name = targetPath.filename().string();
    std::vector<std::string> stale;
    std::error_code ec;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const long owner = TempOwner(name, it->path().filename().string());
        if (owner == 0 || (owner > 0 && (anyWriter || (owner != getpid() && ProcessGone(owner)))))
            stale.push_back((targetPath.parent_path() / it->path().filename()).string());
    }
    for (const std::string& temp : stale) {
        if (std::filesystem::remove(temp, ec)) {
            engine::FilesWritten();
            engLog::Instance()->Write(engLogRecord(LOG_WARNING, "engXml: removed the unfinished save '" + temp + "'"));
        }
    }
}

// After a rename the directory entry itself must reach the disk, or a power cut
// can bring the old file back.
void SyncDirectoryOf(const std::string& file) {
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    const std::string dir = parent.empty() ? std::string(".") : parent.string();
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

// ---------------------------------------------------------------------------
// engXml

bool engXml::Load(const wchar_t* path) {
    Clear();
    const std::wstring name = path ? path : L"";
    if (!name.empty()) RemoveStaleTemp(WriteTarget(engStringUtil::Instance()->ToNarrow(name.c_str()).c_str()));
    engFile file;
    if (!file.Open(name.c_str(), engFile::READ)) {
        LogError(L"engXml::Load() Can't open file '" + name + L"'");
        return false;
    }
    int size = file.GetSize();
    if (size > maxSize) {
        LogError(L"engXml::Load() refused '" + name + L"': " + IntToWideString(size) + L" bytes, more than the " +
                 IntToWideString(maxSize) + L" such a file can need");
        file.Close();
        return false;
    }
    if (size < 10) LogError(L"engXml::Load() Error loading file '" + name + L"'. Too small file size " + IntToWideString(size));
    if (size < 0) size = 0;
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    int got = 0;
    file.Read(buffer.data(), size, &got);
    if (got < 0) got = 0;
    if (got > size) got = size;
    buffer[got] = 0;
    if (!Parse(buffer.data())) LogError(L"engXml::Load() Error parse file '" + name + L"'");
    file.Close();
    return parsed;
}

bool engXml::Load(const char* path) {
    if (engPathTooLong(path)) return false;
    const std::wstring wide = engStringUtil::Instance()->ToWide(path ? path : "");
    return Load(wide.c_str());
}

bool engXml::Save(const wchar_t* path) {
    if (!path || engPathTooLong(path)) return false;
    return Save(engStringUtil::Instance()->ToNarrow(path).c_str());
}

std::string engXml::TempPathOf(const char* path) {
    const std::string target = path && *path ? WriteTarget(path) : std::string();
    return target.empty() ? target : TempFileOf(target);
}

void engXml::RemoveUnfinishedSaves(const char* path) {
    if (path && *path) RemoveStaleTemp(WriteTarget(path), true);
}

bool engXml::Save(const char* path) {
    if (!path || !*path) return false;
    // Written beside the target and renamed over it only when complete, so a
    // full disk or a crash keeps the old file.
    const std::string target = WriteTarget(path);
    if (target.empty()) return false;
    RemoveStaleTemp(target);
    const std::string temp = TempPathOf(target.c_str());
    FILE* fp = std::fopen(temp.c_str(), "w");
    if (!fp) return false;
    document.SaveFile(fp);
    bool ok = std::fflush(fp) == 0 && !std::ferror(fp);
    if (ok) ok = fsync(fileno(fp)) == 0;
    if (std::fclose(fp) != 0) ok = false;
    if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (ok) SyncDirectoryOf(target);
    if (!ok) std::remove(temp.c_str());
    // Written beside the engine's files (the editor saves into the game's data).
    engine::FilesWritten();
    return ok;
}

bool engXml::Parse(const char* text) {
    Clear();
    if (text && NestsDeeperThan(text, kMaxDepth)) {
        LogError(L"engXml::Parse() Elements nested deeper than " + IntToWideString(kMaxDepth) + L" levels: refused");
        return false;
    }
    std::string repaired;
    mended = text && RepairUtf8(text, repaired);
    if (mended) text = repaired.c_str();
    // TinyXML's setting is global: set for this parse only.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(!keepWhiteSpace);
    document.Parse(text ? text : "", nullptr, TIXML_DEFAULT_ENCODING);
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    if (!document.Error()) {
        parsed = true;
        return true;
    }
    if (engLog::Instance()->GetMask() & LOG_ERROR) WriteParseReport(text ? text : "");
    parsed = false;
    return false;
}

void engXml::WriteParseReport(const char* text) {
    // A huge broken file is shown only in part.
    std::string shown(text, strnlen(text, kMaxReportText + 1));
    const bool cut = shown.size() > kMaxReportText;
    if (cut) shown.resize(kMaxReportText);
    const std::wstring userDir = engFileSystem::Instance()->GetUserDir();
    const size_t key = std::hash<std::string_view>()(std::string_view(text)) ^ std::hash<std::wstring>()(userDir);
    if (auto earlier = s_reportedTexts.find(key); earlier != s_reportedTexts.end()) {
        LogError(L"engXml::Parse() Parse error '" + engStringUtil::Instance()->ToWide(document.ErrorDesc()) +
                 L"'. Details stored at '" + earlier->second + L"'");
        return;
    }
    std::vector<std::string> lines;
    SplitString(shown, '\n', lines);

    const int number = s_reportCount++;
    std::string name = "_temp/pe%1.dump";
    StringArgFormatInt(name, "%03d", number);
    const std::wstring path = userDir + engStringUtil::Instance()->ToWide(name);
    s_reportedTexts[key] = path;

    // The folder is made on the first report.
    if (!userDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(engStringUtil::Instance()->ToNarrow(userDir)) / "_temp", ec);
    }

    engTextFile report;
    if (report.Open(path.c_str(), engFile::WRITE)) {
        // TinyXML's row and column already count from 1.
        report.WriteText("Parse error '");
        report.WriteText(document.ErrorDesc());
        report.WriteText("', row ");
        report.WriteInt(document.ErrorRow()).WriteText(", col ");
        report.WriteInt(document.ErrorCol()).WriteText("\n");
        report.WriteText("----------------- text begin ----------------------\n");
        for (size_t i = 0; i < lines.size(); ++i) {
            std::string prefix = "%1: ";
            StringArgFormatInt(prefix, "%03d", static_cast<int>(i) + 1);
            report.WriteText(prefix.c_str());
            report.WriteText(lines[i].c_str());
            report.WriteText("\n");
        }
        if (cut) report.WriteText("(the rest of the text is left out)\n");
        report.WriteText("------------------ text end -----------------------\n");
        report.Close();
    }

    LogError(L"engXml::Parse() Parse error '" + engStringUtil::Instance()->ToWide(document.ErrorDesc()) +
             L"'. Details stored at '" + path + L"'");
}

void engXml::Clear() {
    document.Clear();
    document.ClearError();
    parsed = false;
    mended = false;
}

engXmlElement engXml::SetRoot(const char* name) {
    const char* tag = name ? name : "";
    if (TiXmlElement* root = document.RootElement()) {
        root->SetValue(tag);
        return engXmlElement(root, this);
    }
    document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", "yes"));
    TiXmlNode* root = document.LinkEndChild(new TiXmlElement(tag));
    parsed = true;
    return engXmlElement(root ? root->ToElement() : nullptr, this);
}

engXmlElement engXml::GetRoot() { return engXmlElement(document.RootElement(), this); }

// ---------------------------------------------------------------------------
// engXmlElement

engXmlElement engXmlElement::FirstChild() const {
    if (!element) return {};
    return engXmlElement(element->FirstChildElement(), xml);
}

engXmlElement engXmlElement::NextSibling() const {
    if (!element) return {};
    return engXmlElement(element->NextSiblingElement(), xml);
}

engXmlElement engXmlElement::FirstChildNamed(const char* tag) const {
    if (!element || !tag) return {};
    return engXmlElement(element->FirstChildElement(tag), xml);
}

engXmlElement engXmlElement::NextSiblingNamed(const char* tag) const {
    if (!element || !tag) return {};
    return engXmlElement(element->NextSiblingElement(tag), xml);
}

engXmlElement engXmlElement::AddChild(const char* tag) {
    if (!element || !tag) return {};
    TiXmlNode* child = element->LinkEndChild(new TiXmlElement(tag));
    return engXmlElement(child ? child->ToElement() : nullptr, xml);
}

const char* engXmlElement::GetName() const { return element ? element->Value() : nullptr; }

std::wstring engXmlElement::GetNameW() const {
    if (!element) return {};
    return engStringUtil::Instance()->ToWide(element->Value());
}

bool engXmlElement::GetText(std::wstring& out) const {
    if (!element || !xml) return false;
    const TiXmlNode* first = element->FirstChild();
    const TiXmlText* textNode = first ? first->ToText() : nullptr;
    if (!textNode || !g_engine) return false;
    // Element texts can be long (the strings file): converted whole, not
    // through the attribute buffer.
    const char* narrow = textNode->Value();
    std::vector<wchar_t> wide(std::strlen(narrow) + 1);
    g_engine->NarrowToWide(narrow, wide.data(), static_cast<int>(wide.size()));
    out = wide.data();
    return true;
}

void engXmlElement::SetText(const wchar_t* text) {
    if (!element || !xml || !text || !g_engine) return;
    std::vector<char> narrow(4 * std::wcslen(text) + 1);
    g_engine->WideToNarrow(text, narrow.data(), static_cast<int>(narrow.size()));
    element->LinkEndChild(new TiXmlText(narrow.data()));
}

const char* engXmlElement::GetAttributeText(const char* name) const {
    if (!element || !name) return nullptr;
    return element->Attribute(name);
}

bool engXmlElement::GetString(const char* name, std::string& out) const {
    const char* text = GetAttributeText(name);
    if (!text) return false;
    out = text;
    return true;
}

void engXmlElement::SetString(const char* name, const char* value) {
    if (!element || !name || !value) return;
    element->SetAttribute(name, value);
}

const wchar_t* engXmlElement::GetWString(const char* name) const {
    if (!xml) return nullptr;
    return ToWideBuffer(GetAttributeText(name));
}

void engXmlElement::SetWString(const char* name, const wchar_t* value) {
    if (!element || !xml || !name || !value) return;
    const char* narrow = ToNarrowBuffer(value);
    if (narrow) element->SetAttribute(name, narrow);
}

bool engXmlParseInt(const char* text, int& out) { return ParseInt(text, out); }

bool engXmlElement::GetInt(const char* name, int& out) const { return ParseInt(GetAttributeText(name), out); }

bool engXmlElement::GetShort(const char* name, short& out) const {
    int value = 0;
    if (!ParseInt(GetAttributeText(name), value)) return false;
    out = static_cast<short>(value);
    return true;
}

bool engXmlElement::GetChar(const char* name, char& out) const {
    int value = 0;
    if (!ParseInt(GetAttributeText(name), value)) return false;
    out = static_cast<char>(value);
    return true;
}

bool engXmlElement::GetBool(const char* name, bool& out) const {
    int value = 0;
    if (!ParseInt(GetAttributeText(name), value)) return false;
    out = value != 0;
    return true;
}

bool engXmlElement::GetFlags(int& out) const { return GetInt("flags", out); }

bool engXmlElement::GetFloat(const char* name, float& out) const { return ParseFloat(GetAttributeText(name), out); }

void engXmlElement::SetInt(const char* name, int value) { SetString(name, IntToString(value)); }
void engXmlElement::SetShort(const char* name, short value) { SetInt(name, value); }
void engXmlElement::SetChar(const char* name, char value) { SetInt(name, value); }
void engXmlElement::SetBool(const char* name, bool value) { SetInt(name, value ? 1 : 0); }
void engXmlElement::SetFlags(int value) { SetInt("flags", value); }
void engXmlElement::SetFloat(const char* name, float value) { SetString(name, FloatToString(value)); }

bool engXmlElement::SplitAttribute(const char* name, std::vector<std::string>& out) const {
    const char* text = GetAttributeText(name);
    if (!text) return false;
    SplitString(text, '|', out);
    return true;
}

bool engXmlElement::GetPoint(const char* name, engPointF& out) const {
    std::vector<std::string> pieces;
    if (!SplitAttribute(name, pieces) || pieces.size() != 2) return false;
    out.x = Platform::string_atof(pieces[0].c_str());
    out.y = Platform::string_atof(pieces[1].c_str());
    return true;
}

bool engXmlElement::GetIntPoint(const char* name, engPoint& out) const {
    std::vector<std::string> pieces;
    if (!SplitAttribute(name, pieces) || pieces.size() != 2) return false;
    out.x = Platform::string_atoi(pieces[0].c_str());
    out.y = Platform::string_atoi(pieces[1].c_str());
    return true;
}

bool engXmlElement::GetColor(const char* name, TBaseColor<int>& out) const {
    std::vector<std::string> pieces;
    if (!SplitAttribute(name, pieces) || pieces.size() < 3) return false;
    out.r = Platform::string_atoi(pieces[0].c_str());
    out.g = Platform::string_atoi(pieces[1].c_str());
    out.b = Platform::string_atoi(pieces[2].c_str());
    out.a = pieces.size() > 3 ? Platform::string_atoi(pieces[3].c_str()) : 255;
    return true;
}

bool engXmlElement::GetColor3(TBaseColor3<int>& out) const {
    std::vector<std::string> pieces;
    if (!SplitAttribute("color", pieces) || pieces.size() < 3) return false;
    out.r = Platform::string_atoi(pieces[0].c_str());
    out.g = Platform::string_atoi(pieces[1].c_str());
    out.b = Platform::string_atoi(pieces[2].c_str());
    return true;
}

bool engXmlElement::GetBorder(float (&out)[4]) const {
    std::vector<std::string> pieces;
    if (!SplitAttribute("border", pieces) || pieces.size() != 4) return false;
    for (int i = 0; i < 4; ++i) out[i] = Platform::string_atof(pieces[i].c_str());
    return true;
}

bool engXmlElement::GetRect(engRect& out) const {
    std::vector<std::string> pieces;
    if (!SplitAttribute("rect", pieces) || pieces.size() != 4) return false;
    out.x = Platform::string_atoi(pieces[0].c_str());
    out.y = Platform::string_atoi(pieces[1].c_str());
    out.w = Platform::string_atoi(pieces[2].c_str());
    out.h = Platform::string_atoi(pieces[3].c_str());
    return true;
}

void engXmlElement::SetPoint(const char* name, const engPointF& value) {
    SetString(name, FloatToString(value.x) + "|" + FloatToString(value.y));
}

void engXmlElement::SetIntPoint(const char* name, const engPoint& value) {
    SetString(name, IntToString(value.x) + "|" + IntToString(value.y));
}

void engXmlElement::SetColor(const char* name, const TBaseColor<int>& value) {
    std::string text = IntToString(value.r) + "|" + IntToString(value.g) + "|" + IntToString(value.b);
    if (value.a != 255) {
        text += '|';
        text += IntToString(value.a);
    }
    SetString(name, text);
}

void engXmlElement::SetBorder(const float (&value)[4]) {
    SetString("border", FloatToString(value[0]) + "|" + FloatToString(value[1]) + "|" + FloatToString(value[2]) + "|" +
                            FloatToString(value[3]));
}

void engXmlElement::RemoveChild(const engXmlElement& child) {
    // TinyXML asserts when the node is not a direct child.
    if (!element || !child.element || child.element->Parent() != element) return;
    element->RemoveChild(child.element);
}

void engXmlElement::RemoveAllAttributes() {
    if (!element) return;
    while (const TiXmlAttribute* attribute = element->FirstAttribute()) {
        const std::string name = attribute->Name();
        element->RemoveAttribute(name.c_str());
    }
}

void engXmlElement::Clear() {
    if (!element) return;
    element->Clear();
    RemoveAllAttributes();
}
