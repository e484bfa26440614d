#!/usr/bin/env python3
"""Turns the text table (texts.json) into the C++ language classes.

    gen_l10n.py TABLE TEMPLATE OUTDIR   check the table and write the sources
    gen_l10n.py --check TABLE           check the table only

The table holds every fixed text ("texts") and every message with its typed
placeholders ("messages") in every language of "languages". Any missing,
unknown or empty text, and any text whose {placeholders} differ from the
declared ones, is an error: the script prints it and exits with status 1, so
the build stops.
"""

import json
import re
import sys
from pathlib import Path

IDENT = re.compile(r"^[a-z][A-Za-z0-9]*$")
PLACEHOLDER = re.compile(r"\{([^{}]*)\}")
PARAM_TYPES = {"int": "qint64", "text": "const QString&"}
CPP_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char",
    "class", "const", "continue", "default", "delete", "do", "double", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
    "int", "long", "mutable", "namespace", "new", "not", "operator", "or", "private",
    "protected", "public", "register", "return", "short", "signed", "sizeof", "static",
    "struct", "switch", "template", "this", "throw", "true", "try", "typedef", "typeid",
    "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "while", "xor",
}
# Members of the QML object that a text key must not shadow.
RESERVED_KEYS = {"localeName", "languageChanged", "objectName", "parent", "destroyed",
                 "deleteLater", "create", "current", "texts", "setPreferredLanguages"}


class TableError(Exception):
    pass


def no_duplicates(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise TableError(f"duplicate key {key!r}")
        seen[key] = value
    return seen


def cpp_name(key):
    return key + "_" if key in CPP_KEYWORDS else key


def check_key(key, kind, taken):
    if not IDENT.match(key):
        raise TableError(f"{kind} {key!r}: a key is a lowerCamelCase identifier")
    if key in RESERVED_KEYS:
        raise TableError(f"{kind} {key!r}: the name is taken by the localisation object")
    if key in taken:
        raise TableError(f"{kind} {key!r}: the key is used twice")
    taken.add(key)


def check_languages(entry, languages, where):
    if not isinstance(entry, dict):
        raise TableError(f"{where}: expected an object of texts by language")
    texts = {k: v for k, v in entry.items() if k != "params"}
    for lang in languages:
        if lang not in texts:
            raise TableError(f"{where}: language {lang!r} has no text")
    for lang, text in texts.items():
        if lang not in languages:
            raise TableError(f"{where}: unknown language {lang!r}")
        if not isinstance(text, str) or text == "":
            raise TableError(f"{where}: the {lang!r} text is empty or not a string")
    return texts


def parse_params(key, raw):
    if not isinstance(raw, list) or not raw:
        raise TableError(f"message {key!r}: 'params' must list its placeholders as \"type name\"")
    params = []
    for item in raw:
        parts = item.split() if isinstance(item, str) else []
        if len(parts) != 2 or parts[0] not in PARAM_TYPES or not IDENT.match(parts[1]):
            raise TableError(f"message {key!r}: bad parameter {item!r} (types: int, text)")
        if parts[1] in (p[1] for p in params):
            raise TableError(f"message {key!r}: parameter {parts[1]!r} is declared twice")
        params.append((parts[0], parts[1]))
    return params


def split_message(key, lang, text, declared):
    """The text as a list of ("lit", text) and ("arg", name) parts."""
    parts, pos, used = [], 0, set()
    for m in PLACEHOLDER.finditer(text):
        if m.start() > pos:
            parts.append(("lit", text[pos:m.start()]))
        name = m.group(1)
        if name not in declared:
            raise TableError(f"message {key!r} ({lang}): undeclared placeholder {{{name}}}")
        used.add(name)
        parts.append(("arg", name))
        pos = m.end()
    if pos < len(text):
        parts.append(("lit", text[pos:]))
    for kind, value in parts:
        if kind == "lit" and ("{" in value or "}" in value):
            raise TableError(f"message {key!r} ({lang}): unmatched brace in {text!r}")
    missing = [n for n in declared if n not in used]
    if missing:
        raise TableError(f"message {key!r} ({lang}): placeholder {{{missing[0]}}} is missing")
    return parts


def load_table(path):
    try:
        table = json.loads(Path(path).read_text(encoding="utf-8"), object_pairs_hook=no_duplicates)
    except json.JSONDecodeError as e:
        raise TableError(f"not valid JSON: {e}")
    if set(table) != {"languages", "texts", "messages"}:
        raise TableError("the table has exactly the members languages, texts and messages")
    languages = table["languages"]
    if (not isinstance(languages, list) or not languages
            or any(not isinstance(l, str) or not re.match(r"^[a-z]{2}$", l) for l in languages)
            or len(set(languages)) != len(languages)):
        raise TableError("languages: a list of distinct two-letter codes")
    taken = set()
    getters = []
    for key, entry in table["texts"].items():
        check_key(key, "text", taken)
        texts = check_languages(entry, languages, f"text {key!r}")
        for lang, text in texts.items():
            if "{" in text or "}" in text:
                raise TableError(f"text {key!r} ({lang}): a fixed text has no placeholders")
        getters.append((key, texts))
    messages = []
    for key, entry in table["messages"].items():
        check_key(key, "message", taken)
        texts = check_languages(entry, languages, f"message {key!r}")
        params = parse_params(key, entry.get("params"))
        declared = [p[1] for p in params]
        parts = {lang: split_message(key, lang, texts[lang], declared) for lang in languages}
        messages.append((key, params, parts))
    return languages, getters, messages


def cpp_literal(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif 0x20 <= code < 0x7F:
            out.append(ch)
        elif code <= 0xFFFF:
            out.append(f"\\u{code:04x}")
        else:
            out.append(f"\\U{code:08x}")
    return 'QStringLiteral("' + "".join(out) + '")'


def class_name(lang):
    return "AppLocalizations" + lang.capitalize()


def signature(params):
    return ", ".join(f"{PARAM_TYPES[t]} {n}" for t, n in params)


def message_body(parts, params):
    types = dict((n, t) for t, n in params)
    terms = []
    for kind, value in parts:
        if kind == "lit":
            terms.append(cpp_literal(value))
        elif types[value] == "int":
            terms.append(f"QString::number({value})")
        else:
            terms.append(value)
    return " + ".join(terms)


HEADER = """// Generated by ui/l10n/gen_l10n.py from ui/l10n/texts.json. Edit the table, not this file.
#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <memory>

namespace vireo {

// Every text of the interface in one language: a getter per fixed text and a function per
// message. Numbers are written in plain decimal digits; text arguments are inserted unchanged.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // The language code of this object ("de", "en", ...).
    virtual QString localeName() const = 0;

    // The texts of the application's localisation scope. Throws AppError when none is loaded.
    static const AppLocalizations& of();

"""


def generate_header(languages, getters, messages):
    out = [HEADER]
    for key, _ in getters:
        out.append(f"    virtual QString {cpp_name(key)}() const = 0;\n")
    out.append("\n")
    for key, params, _ in messages:
        out.append(f"    virtual QString {cpp_name(key)}({signature(params)}) const = 0;\n")
    out.append("};\n")
    for lang in languages:
        cls = class_name(lang)
        out.append(f"\nclass {cls} final : public AppLocalizations {{\npublic:\n")
        out.append(f"    QString localeName() const override {{ return QStringLiteral(\"{lang}\"); }}\n")
        for key, _ in getters:
            out.append(f"    QString {cpp_name(key)}() const override;\n")
        for key, params, _ in messages:
            out.append(f"    QString {cpp_name(key)}({signature(params)}) const override;\n")
        out.append("};\n")
    codes = ", ".join(f'u"{l}"' for l in languages)
    out.append(f"""
// The language codes with a text table, in the order of the supported list.
inline constexpr std::array<std::u16string_view, {len(languages)}> kAppLanguageCodes{{{codes}}};

// A new language object for a code of kAppLanguageCodes; nullptr for any other code.
std::unique_ptr<AppLocalizations> makeAppLocalizations(QStringView languageCode);

}} // namespace vireo
""")
    return "".join(out)


def generate_source(languages, getters, messages):
    out = ["// Generated by ui/l10n/gen_l10n.py from ui/l10n/texts.json. Edit the table, not this file.\n",
           '#include "ui/l10n/applocalizations.h"\n\nnamespace vireo {\n']
    for lang in languages:
        cls = class_name(lang)
        out.append(f"\n// {lang}\n")
        for key, texts in getters:
            out.append(f"QString {cls}::{cpp_name(key)}() const {{ return {cpp_literal(texts[lang])}; }}\n")
        for key, params, parts in messages:
            out.append(f"QString {cls}::{cpp_name(key)}({signature(params)}) const {{\n"
                       f"    return {message_body(parts[lang], params)};\n}}\n")
    out.append("\nstd::unique_ptr<AppLocalizations> makeAppLocalizations(QStringView languageCode) {\n")
    for lang in languages:
        out.append(f"    if (languageCode == u\"{lang}\")\n        return std::make_unique<{class_name(lang)}>();\n")
    out.append("    return nullptr;\n}\n\n} // namespace vireo\n")
    return "".join(out)


def generate_object(template, getters, messages):
    props, accessors = [], []
    for key, _ in getters:
        props.append(f"    Q_PROPERTY(QString {key} READ {cpp_name(key)} NOTIFY languageChanged)\n")
        accessors.append(f"    QString {cpp_name(key)}() const {{ return texts().{cpp_name(key)}(); }}\n")
    for key, params, _ in messages:
        args = ", ".join(n for _, n in params)
        accessors.append(f"    Q_INVOKABLE QString {cpp_name(key)}({signature(params)}) const {{\n"
                         f"        return texts().{cpp_name(key)}({args});\n    }}\n")
    if "@PROPERTIES@" not in template or "@ACCESSORS@" not in template:
        raise TableError("the object template lacks @PROPERTIES@ or @ACCESSORS@")
    return template.replace("@PROPERTIES@\n", "".join(props)).replace("@ACCESSORS@\n", "".join(accessors))


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "--check":
            load_table(argv[2])
            return 0
        if len(argv) != 4:
            print(__doc__, file=sys.stderr)
            return 2
        languages, getters, messages = load_table(argv[1])
        template = Path(argv[2]).read_text(encoding="utf-8")
        out = Path(argv[3])
        write(out / "applocalizations.h", generate_header(languages, getters, messages))
        write(out / "applocalizations.cpp", generate_source(languages, getters, messages))
        write(out / "apptexts.h", generate_object(template, getters, messages))
        return 0
    except (TableError, OSError) as e:
        print(f"{argv[-1] if '--check' in argv else argv[1]}: error: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
