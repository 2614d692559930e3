-- A pandoc filter for the manual page: literal text set the way man-pages(7)
-- sets it, so that `mandoc -T lint -W warning` and `groff -man -ww` pass the
-- page without a message.
--   * Inline code in bold. Pandoc's man writer sets it in a font "V" that its
--     template defines with .ftr, a request mandoc does not know.
--   * Code blocks as indented .EX/.EE examples. The writer sets them in font
--     "C", which mandoc does not know either.
--   * The first paragraph of a section without .PP, which mandoc reports as
--     a paragraph macro after .SH or .SS.
--   * A table of two columns (an option and what it does) as tagged
--     paragraphs, as manual pages list options: a tbl table squeezes the
--     second column into half the line.

-- A line shown as typed: backslashes and minus signs as roff writes them, a
-- leading control character guarded, characters outside ASCII by code point.
local function roff_literal(line)
  local out = {}
  for _, code in utf8.codes(line) do
    local c = utf8.char(code)
    if c == "\\" then
      c = "\\e"
    elseif c == "-" then
      c = "\\-"
    elseif code > 127 then
      c = string.format("\\[u%04X]", code)
    end
    out[#out + 1] = c
  end
  local text = table.concat(out)
  if text:match("^[.']") then text = "\\&" .. text end
  return text
end

function Code(code)
  return pandoc.Strong({ pandoc.Str(code.text) })
end

function CodeBlock(block)
  local lines = { ".RS 4", ".EX" }
  for line in (block.text .. "\n"):gmatch("(.-)\n") do
    lines[#lines + 1] = roff_literal(line)
  end
  lines[#lines + 1] = ".EE"
  lines[#lines + 1] = ".RE"
  return pandoc.RawBlock("man", table.concat(lines, "\n"))
end

-- The inlines of a table cell, whatever blocks pandoc made of it.
local function cell_inlines(cell)
  local inlines = {}
  for _, block in ipairs(cell.contents) do
    for _, inline in ipairs(block.content or {}) do
      inlines[#inlines + 1] = inline
    end
  end
  return inlines
end

function Table(tbl)
  if #tbl.colspecs ~= 2 then return nil end
  local items = {}
  for _, body in ipairs(tbl.bodies) do
    for _, row in ipairs(body.body) do
      items[#items + 1] = { cell_inlines(row.cells[1]), { { pandoc.Plain(cell_inlines(row.cells[2])) } } }
    end
  end
  return pandoc.DefinitionList(items)
end

function Pandoc(doc)
  for i = 2, #doc.blocks do
    local before, block = doc.blocks[i - 1].t, doc.blocks[i]
    if before == "Header" and block.t == "Para" then
      doc.blocks[i] = pandoc.Plain(block.content)
    elseif before ~= "Header" and block.t == "RawBlock" and block.text:match("^%.RS") then
      -- An example set off from the text before it by a blank line.
      doc.blocks[i] = pandoc.RawBlock("man", ".PP\n" .. block.text)
    end
  end
  return doc
end
