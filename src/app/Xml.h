// XML documents: loading through the engine's files with logged failures, a
// parse report in the user directory, safe saving, and element helpers that
// read and write attributes in the game's value formats:
//   numbers as decimal text, floats so that they read back to the same value,
//   points "x|y", colours "r|g|b" (alpha 255) or "r|g|b|a",
//   borders "l|t|r|b" and rectangles "x|y|w|h".
#pragma once

#include <string>
#include <vector>

#include <tinyxml.h>

#include "app/ObjectBase.h"
#include "app/Types.h"

class engXml;

// A number as engXmlElement::GetInt reads an attribute: false when none
// begins the text (or the text is null), clamped to int.
bool engXmlParseInt(const char* text, int& out);

// A handle on one element of a document; copied freely, owns nothing and
// must not outlive its document. Everything on a null handle is a no-op or
// gives false, null or a null handle. Readers leave their output unchanged
// when the attribute is missing (or holds no number), so set defaults first.
class engXmlElement {
public:
    engXmlElement() = default;
    engXmlElement(TiXmlElement* element, engXml* xml) : element(element), xml(xml) {}

    bool IsValid() const { return element != nullptr; }
    bool IsNull() const { return element == nullptr; }
    TiXmlElement* GetElement() const { return element; }
    engXml* GetXml() const { return xml; }

    engXmlElement FirstChild() const;
    engXmlElement NextSibling() const;
    engXmlElement FirstChildNamed(const char* tag) const;
    engXmlElement NextSiblingNamed(const char* tag) const;
    engXmlElement AddChild(const char* tag);

    const char* GetName() const;
    std::wstring GetNameW() const;

    // The first child node's text, when that node is text.
    bool GetText(std::wstring& out) const;
    // Appends a text node.
    void SetText(const wchar_t* text);

    const char* GetAttributeText(const char* name) const;
    bool GetString(const char* name, std::string& out) const;
    void SetString(const char* name, const char* value);
    void SetString(const char* name, const std::string& value) { SetString(name, value.c_str()); }
    // Points into a shared buffer, valid until the next conversion; null when
    // missing or when the handle has no document.
    const wchar_t* GetWString(const char* name) const;
    void SetWString(const char* name, const wchar_t* value);
    void SetWString(const char* name, const std::wstring& value) { SetWString(name, value.c_str()); }

    bool GetInt(const char* name, int& out) const;
    bool GetShort(const char* name, short& out) const;
    bool GetChar(const char* name, char& out) const;
    bool GetBool(const char* name, bool& out) const;
    bool GetFlags(int& out) const;  // the attribute "flags"
    bool GetFloat(const char* name, float& out) const;
    void SetInt(const char* name, int value);
    void SetShort(const char* name, short value);
    void SetChar(const char* name, char value);
    void SetBool(const char* name, bool value);
    void SetFlags(int value);
    void SetFloat(const char* name, float value);

    // Compound values; points and the border and rectangle need exactly their
    // number of pieces, colours at least three.
    bool GetPoint(const char* name, engPointF& out) const;
    bool GetIntPoint(const char* name, engPoint& out) const;
    bool GetColor(const char* name, TBaseColor<int>& out) const;
    bool GetColor3(TBaseColor3<int>& out) const;       // the attribute "color"
    bool GetBorder(float (&out)[4]) const;             // the attribute "border"
    bool GetRect(engRect& out) const;                  // the attribute "rect"
    void SetPoint(const char* name, const engPointF& value);
    void SetIntPoint(const char* name, const engPoint& value);
    void SetColor(const char* name, const TBaseColor<int>& value);
    void SetBorder(const float (&value)[4]);

    // The attribute split at '|', empty pieces dropped; false when missing.
    bool SplitAttribute(const char* name, std::vector<std::string>& out) const;

    void RemoveChild(const engXmlElement& child);
    void RemoveAllAttributes();
    // Children and attributes.
    void Clear();

private:
    TiXmlElement* element = nullptr;
    engXml* xml = nullptr;
};

// One XML document.
class engXml : public engBaseObject {
public:
    engXml() = default;
    ~engXml() override = default;

    // Through the engine's files. Logs a missing file, a file under 10 bytes
    // and a parse error; returns whether the document parsed.
    virtual bool Load(const wchar_t* path);
    virtual bool Load(const char* path);
    bool Load(const std::wstring& path) { return Load(path.c_str()); }
    bool Load(const std::string& path) { return Load(path.c_str()); }
    // To the real file system. The document goes to a temporary file beside
    // the target, which then replaces the target, so a failed write never
    // leaves a damaged file in place of a good one. A relative path is taken
    // from the user directory. Each process writes its own temporary file
    // (TempPathOf); one left by a killed save is removed here and on Load,
    // never one of a process still running.
    virtual bool Save(const wchar_t* path);
    virtual bool Save(const char* path);
    bool Save(const std::wstring& path) { return Save(path.c_str()); }
    bool Save(const std::string& path) { return Save(path.c_str()); }
    // Where this process writes a save of `path` before it replaces the file.
    static std::string TempPathOf(const char* path);
    // Removes every temporary file of a save of `path`, whichever process
    // wrote it: for a caller that holds a lock every writer of `path` takes,
    // so that none of them is saving it.
    static void RemoveUnfinishedSaves(const char* path);
    // On failure writes a report to the user directory's "_temp/" (when the
    // log takes errors) and logs where it went. Bytes that are no part of a
    // UTF-8 character are read as U+FFFD.
    virtual bool Parse(const char* text);
    // The text read last held such bytes: saving the document changes them.
    bool WasMended() const { return mended; }
    virtual void Clear();
    // Renames the root, or starts an empty document with a declaration and
    // the root.
    virtual engXmlElement SetRoot(const char* name);
    virtual engXmlElement GetRoot();
    virtual bool IsParsed() const { return parsed; }
    // Element texts keep their line breaks and runs of blanks (off: condensed
    // to single blanks, as authored data files expect).
    void SetKeepWhiteSpace(bool keep) { keepWhiteSpace = keep; }
    // Load refuses a file larger than this (logged) before reading it: no
    // file the game reads needs more than kMaxFileSize, and callers that
    // know their kind set less.
    static constexpr int kMaxFileSize = 16 * 1024 * 1024;
    void SetMaxSize(int bytes) { maxSize = bytes; }

    TiXmlDocument& GetDocument() { return document; }

private:
    void WriteParseReport(const char* text);

    TiXmlDocument document;
    bool parsed = false;
    bool mended = false;
    bool keepWhiteSpace = false;
    int maxSize = kMaxFileSize;
};
