#!/usr/bin/env python3
"""Makes a manual page (man(7) macros) from a marked part of a Markdown file.

The part lies between two HTML comments that a Markdown reader does not show,
"<!-- NAME(SECTION) begins -->" and "<!-- NAME(SECTION) ends -->". It may hold
headings, paragraphs, fenced code blocks, bulleted and numbered lists, tables,
inline code, emphasis and links; this is all it understands, and anything else is kept as
a paragraph's text. The page is laid out as
  NAME, SYNOPSIS   (the headings that start with the command's name),
  DESCRIPTION      (the text before the first heading),
  one section per other heading, with the command headings as subsections
                   of COMMANDS,
  FILES            (from --file).

  markdown_to_man.py --name kvzdt --section 1 --summary TEXT --version TEXT
      --date YYYY-MM-DD [--file PATH=TEXT]... README.md kvzdt.1
"""

import argparse
import os
import re
import sys


def escape(text):
    """Text to roff: backslashes, and non-ASCII characters as \\[uXXXX]."""
    text = text.replace("\\", "\\e")
    return "".join(c if ord(c) < 128 else "\\[u%04X]" % ord(c) for c in text)


def literal(text):
    """Text shown as typed: also a real minus for every '-'."""
    return escape(text).replace("-", "\\-")


def inline(text):
    """One line of Markdown text to roff: code spans, emphasis, links."""
    out = []
    for i, piece in enumerate(re.split(r"(`[^`]*`)", text)):
        if i % 2:
            out.append("\\fB" + literal(piece[1:-1]) + "\\fR")
            continue
        piece = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", piece)
        piece = re.sub(r"\\([\\`*_|\[\]#])", r"\1", piece)
        piece = escape(piece)
        piece = re.sub(r"\*\*(\S(?:.*?\S)?)\*\*", r"\\fB\1\\fR", piece)
        piece = re.sub(r"(?<![\w*])[*_](\S(?:.*?\S)?)[*_](?![\w*])", r"\\fI\1\\fR", piece)
        out.append(piece)
    return "".join(out)


def text_lines(lines, width=78):
    """Running text, filled again into lines of at most `width` bytes where
    the words allow; a line that would start with a roff control character is
    guarded."""
    words = inline(" ".join(line.strip() for line in lines)).split()
    result, line = [], ""
    for word in words:
        if line and len(line) + 1 + len(word) > width:
            result.append(line)
            line = word
        else:
            line = line + " " + word if line else word
    if line:
        result.append(line)
    return ["\\&" + l if l.startswith((".", "'")) else l for l in result]


def table_cells(line):
    line = line.strip()
    if line.startswith("|"):
        line = line[1:]
    if line.endswith("|") and not line.endswith("\\|"):
        line = line[:-1]
    return [cell.strip() for cell in re.split(r"(?<!\\)\|", line)]


def table(rows):
    """A two-column table is a list of tagged paragraphs (an option and what it
    does); a wider one a tbl table with a bold heading row."""
    heading, body = rows[0], rows[2:] if len(rows) > 1 else []
    if len(heading) == 2:
        out = []
        for row in body:
            out += [".TP"] + text_lines([row[0]]) + text_lines([" ".join(row[1:])])
        return out, False
    # The first column (names, mostly) keeps its cells on one line and takes
    # their width; the others fill the rest of the line.
    columns = len(heading)
    out = [".TS", "tab(@);", " ".join(["lb"] * columns), "l" + " lx" * (columns - 1) + "."]
    for row in [heading] + body:
        row = [inline(c).replace("@", "\\(at") for c in (row + [""] * columns)[:columns]]
        out.append("@".join([row[0]] + ["T{\n" + c + "\nT}" for c in row[1:]]))
    return out + [".TE"], True


def blocks(lines):
    """Splits Markdown lines into (kind, content) blocks."""
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
        elif line.startswith("```"):
            end = i + 1
            while end < len(lines) and not lines[end].startswith("```"):
                end += 1
            yield "code", lines[i + 1 : end]
            i = end + 1
        elif re.match(r"#{1,6} ", line):
            level = len(line) - len(line.lstrip("#"))
            yield "heading", (level, line[level:].strip())
            i += 1
        elif line.lstrip().startswith("|"):
            rows = []
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                rows.append(table_cells(lines[i]))
                i += 1
            yield "table", rows
        elif re.match(LIST_ITEM, line):
            items = []
            while i < len(lines) and lines[i].strip():
                item = re.match(LIST_ITEM, lines[i])
                if item:
                    mark = "\\(bu" if item.group(1) in "-*" else item.group(1)
                    items.append((mark, [lines[i][item.end() :]]))
                else:
                    items[-1][1].append(lines[i])
                i += 1
            yield "list", items
        else:
            paragraph = []
            while i < len(lines) and lines[i].strip() and not starts_block(lines[i]):
                paragraph.append(lines[i])
                i += 1
            yield "paragraph", paragraph


# A bulleted ("- ", "* ") or numbered ("1. ") list item.
LIST_ITEM = r"\s*([-*]|\d+\.) "


def starts_block(line):
    return bool(re.match(r"(```|#{1,6} |\s*\|)", line) or re.match(LIST_ITEM, line))


def synopsis_line(command):
    """"kvzdt render FORMAT [VALUE...]": the words typed in bold, the words
    that stand for something in italics."""
    def word(match):
        w = match.group(0)
        return "\\fI" + literal(w) + "\\fR" if re.fullmatch(r"[A-Z][A-Z0-9_]*", w) else \
            "\\fB" + literal(w) + "\\fR"
    return re.sub(r"[A-Za-z0-9_][\w\-]*", word, command)


def paragraph_break(page):
    """A new paragraph, unless a heading has just begun one."""
    return [] if page and page[-1].startswith((".SH", ".SS")) or (
        len(page) > 1 and page[-2] == ".SS") else [".PP"]


def plain(text):
    return re.sub(r"[`*_]", "", text)


def convert(markdown, args):
    begin = "<!-- %s(%s) begins -->" % (args.name, args.section)
    end = "<!-- %s(%s) ends -->" % (args.name, args.section)
    lines = markdown.splitlines()
    try:
        first = next(i for i, l in enumerate(lines) if l.strip() == begin)
        last = next(i for i, l in enumerate(lines) if l.strip() == end and i > first)
    except StopIteration:
        sys.exit("%s: no lines %s ... %s" % (args.source, begin, end))
    parts = list(blocks(lines[first + 1 : last]))

    page, needs_tbl = [], False
    commands = [plain(c[1]) for k, c in parts
                if k == "heading" and plain(c[1]).startswith(args.name + " ")]
    page += [".SH NAME", "%s \\- %s" % (args.name, escape(args.summary)), ".SH SYNOPSIS"]
    for i, command in enumerate(commands):
        page += ([".br"] if i else []) + [synopsis_line(command)]
    page.append(".SH DESCRIPTION")

    in_commands = False
    for kind, content in parts:
        if kind == "heading":
            title = plain(content[1])
            if title.startswith(args.name + " "):
                if not in_commands:
                    page.append(".SH COMMANDS")
                    in_commands = True
                page += [".SS", inline(content[1])]
            else:
                in_commands = False
                page.append('.SH "%s"' % escape(title.upper()).replace('"', "'"))
        elif kind == "paragraph":
            page += paragraph_break(page) + text_lines(content)
        elif kind == "code":
            page += paragraph_break(page) + [".RS 4", ".EX"]
            page += [("\\&" if l.startswith((".", "'")) else "") + literal(l) for l in content]
            page += [".EE", ".RE"]
        elif kind == "list":
            # A bullet takes one column; numbers as many as the longest.
            width = 1 + max(1 if mark == "\\(bu" else len(mark) for mark, _ in content)
            for mark, item in content:
                page += [".IP %s %d" % (mark, width)] + text_lines(item)
        elif kind == "table":
            rows, uses_tbl = table(content)
            page += (paragraph_break(page) if uses_tbl else []) + rows
            needs_tbl |= uses_tbl
    if args.file:
        page.append(".SH FILES")
        for entry in args.file:
            path, _, text = entry.partition("=")
            page += [".TP", "\\fI" + literal(path) + "\\fR"] + text_lines([text])

    title = '.TH %s %s %s "%s %s" "User Commands"' % (
        args.name.upper(), args.section, args.date, args.name, args.version)
    head = ["'\\\" t"] if needs_tbl else []
    head += ['.\\" Made by packaging/markdown_to_man.py from %s: edit that instead.' % os.path.basename(args.source)]
    return "\n".join(head + [title] + page) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--name", required=True)
    parser.add_argument("--section", required=True)
    parser.add_argument("--summary", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--date", required=True)
    parser.add_argument("--file", action="append", default=[], metavar="PATH=TEXT")
    parser.add_argument("source")
    parser.add_argument("output")
    args = parser.parse_args()
    with open(args.source, encoding="utf-8") as f:
        page = convert(f.read(), args)
    with open(args.output, "w", encoding="ascii", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
