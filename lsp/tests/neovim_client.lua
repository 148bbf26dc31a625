-- Neovim as the client of `k4t lsp`: opens files with mistakes, compares
-- the diagnostics with what `k4t check` says, asks for the outline, the
-- folding ranges and a quick fix, edits the buffer and stops the server.
-- Every wait is on a condition.  The result goes to $WORK/log; the last
-- line is "neovim client: all passed" when everything held.
local k4t, work = os.getenv("K4T"), os.getenv("WORK")
if os.getenv("K4T_LSP_DEBUG") then vim.lsp.set_log_level("debug") end
local log = assert(io.open(work .. "/log", "w"))
local failures = 0

local function say(text) log:write(text, "\n") log:flush() end
local function check(ok, what)
  if ok then say("ok: " .. what) else failures = failures + 1 say("FAIL: " .. what) end
  return ok
end
local function finish()
  say(failures == 0 and "neovim client: all passed" or ("neovim client: " .. failures .. " failed"))
  log:close()
  vim.cmd(failures == 0 and "qall!" or "cquit!")
end

local function write(path, lines)
  local f = assert(io.open(path, "w"))
  f:write(table.concat(lines, "\n"), "\n")
  f:close()
end

-- What `k4t check` says of `lines` (written to a file): its errors and
-- warnings as {lnum, col, severity, message}, 0-based like Neovim's.
local function check_says(lines, numbered)
  local path = work .. "/check.k4t"
  write(path, lines)
  local cmd = { k4t, "check", "--color", "never" }
  if numbered then table.insert(cmd, "--numbered-tags") end
  table.insert(cmd, path)
  local out = vim.fn.system(cmd)
  local found = {}
  for line, col, kind, message in out:gmatch("check%.k4t:(%d+):(%d+): (%a+): ([^\n]*)") do
    if kind == "error" or kind == "warning" then
      table.insert(found, { lnum = tonumber(line) - 1, col = tonumber(col) - 1, kind = kind, message = message })
    end
  end
  return found
end

-- Neovim's diagnostics of `buf` that are errors or warnings, in order.
local function shown(buf)
  local out = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    if d.severity == vim.diagnostic.severity.ERROR or d.severity == vim.diagnostic.severity.WARN then
      table.insert(out, d)
    end
  end
  table.sort(out, function(a, b) return a.lnum < b.lnum or (a.lnum == b.lnum and a.col < b.col) end)
  return out
end

local function same_as_check(buf, numbered, what)
  local expected = check_says(vim.api.nvim_buf_get_lines(buf, 0, -1, false), numbered)
  local got = shown(buf)
  local ok = #expected == #got and #expected > 0
  for i = 1, math.min(#expected, #got) do
    local e, g = expected[i], got[i]
    local severity = e.kind == "error" and vim.diagnostic.severity.ERROR or vim.diagnostic.severity.WARN
    ok = ok and e.lnum == g.lnum and e.col == g.col and e.message == g.message and severity == g.severity
         and g.source == "k4t"
    say(string.format("  check %d:%d %s | editor %d:%d %s", e.lnum, e.col, e.message, g.lnum, g.col, g.message))
  end
  check(ok, what .. ": the editor shows what k4t check says (" .. #expected .. " diagnostics)")
end

-- Publishes heard, per buffer.
local published = {}
local default_publish = vim.lsp.handlers["textDocument/publishDiagnostics"]
vim.lsp.handlers["textDocument/publishDiagnostics"] = function(err, result, ctx, config)
  default_publish(err, result, ctx, config)
  local buf = vim.uri_to_bufnr(result.uri)
  published[buf] = (published[buf] or 0) + 1
end
local function wait_publish(buf, after, what)
  return check(vim.wait(10000, function() return (published[buf] or 0) > after end, 10), what)
end

local exit_code
local client_id = vim.lsp.start_client({
  cmd = { k4t, "lsp" },
  root_dir = work,
  flags = { debounce_text_changes = 0 },
  on_exit = function(code) exit_code = code end,
})
if not check(client_id ~= nil, "k4t lsp starts") then return finish() end
local client = vim.lsp.get_client_by_id(client_id)

local function open(name, lines)
  local path = work .. "/" .. name
  write(path, lines)
  vim.cmd("edit " .. path)
  local buf = vim.api.nvim_get_current_buf()
  vim.lsp.buf_attach_client(buf, client_id)
  return buf
end

local function request(buf, method, params)
  params.textDocument = { uri = vim.uri_from_bufnr(buf) }
  local answers = vim.lsp.buf_request_sync(buf, method, params, 10000) or {}
  local answer = answers[client_id] or {}
  check(answer.err == nil, method .. " is answered without an error")
  return answer.result
end

-- The quick fixes on line `lnum`, applied; returns how many there were.
local function apply_fixes(buf, lnum)
  local line = vim.api.nvim_buf_get_lines(buf, lnum, lnum + 1, false)[1]
  local diagnostics = vim.lsp.diagnostic.get_line_diagnostics(buf, lnum)
  local actions = request(buf, "textDocument/codeAction", {
    range = { start = { line = lnum, character = 0 }, ["end"] = { line = lnum, character = #line } },
    context = { diagnostics = diagnostics },
  }) or {}
  for _, action in ipairs(actions) do
    check(action.kind == "quickfix" and action.diagnostics and #action.diagnostics > 0,
          "the fix '" .. action.title .. "' is a quickfix with its diagnostic")
    vim.lsp.util.apply_workspace_edit(action.edit, client.offset_encoding)
  end
  return #actions
end

local function run()
  -- A legacy file whose last end tag has a blank before its "~".
  local legacy = {
    "/*~XSF_LANGUAGE: C/C++*/",
    "/*~A*/",
    "/*~+:Zaehler anlegen*/",
    "int i = 0;",
    "/*~I*/",
    "if (i) i++;",
    "/*~E*/",
    "/*~K*/",
    "/*~+:Ende*/",
    "/* ~E*/",
  }
  local buf = open("legacy.k4t", legacy)
  if not wait_publish(buf, 0, "diagnostics arrive after opening legacy.k4t") then return end
  same_as_check(buf, false, "legacy.k4t as opened")
  local hints = vim.diagnostic.get(buf, { severity = vim.diagnostic.severity.HINT })
  check(#hints == 1 and hints[1].lnum == 9, "the near-miss tag is a hint on its line")

  local before = published[buf]
  check(apply_fixes(buf, 9) == 1, "one quick fix for the near-miss tag")
  check(vim.api.nvim_buf_get_lines(buf, 9, 10, false)[1] == "/*~E*/", "the fix made it /*~E*/")
  check(vim.wait(10000, function() return published[buf] > before and #vim.diagnostic.get(buf) == 0 end, 10),
        "the diagnostics clear after the fix")

  local symbols = request(buf, "textDocument/documentSymbol", {}) or {}
  local top = symbols[1] or {}
  check(#symbols == 1 and top.name == "Zaehler anlegen" and top.detail == "/*~A*/"
        and top.range.start.line == 1 and top.range["end"].line == 9 and top.selectionRange["end"].line == 1,
        "the outline has the A block, named by its caption")
  local inner = (top.children or {})[1] or {}
  check(top.children and #top.children == 1 and inner.name == "/*~I*/" and inner.range.start.line == 4
        and inner.range["end"].line == 6, "the I block is its child")
  local folds = request(buf, "textDocument/foldingRange", {}) or {}
  local spans = {}
  for _, f in ipairs(folds) do table.insert(spans, f.startLine .. "-" .. f.endLine .. ":" .. (f.kind or "")) end
  table.sort(spans)
  check(table.concat(spans, " ") == "1-9:region 4-6:region 7-8:comment",
        "folding ranges: the blocks and the K comment (" .. table.concat(spans, " ") .. ")")

  -- A new mistake typed in, behind a character that is two bytes in
  -- UTF-8 and one UTF-16 unit: a "*/" that ends no comment.
  before = published[buf]
  vim.api.nvim_buf_set_lines(buf, 3, 3, false, { "char *s = \"ä\"; */" })
  check(vim.wait(10000, function() return published[buf] > before and #shown(buf) > 0 end, 10),
        "an edit brings new diagnostics")
  same_as_check(buf, false, "legacy.k4t after the edit")

  -- A numbered file whose end tag has another number than its block.
  local numbered = {
    "/*~XSF_LANGUAGE: C/C++*/",
    "/*~A:10*/",
    "/*~+:Zähler*/",
    "int z = 0; /* ä */",
    "/*~E:A11*/",
  }
  local nbuf = open("numbered.k4t", numbered)
  if not wait_publish(nbuf, 0, "diagnostics arrive after opening numbered.k4t") then return end
  same_as_check(nbuf, true, "numbered.k4t (told numbered from its text)")
  before = published[nbuf]
  check(apply_fixes(nbuf, 4) == 1, "one quick fix for the end tag's number")
  check(vim.api.nvim_buf_get_lines(nbuf, 4, 5, false)[1] == "/*~E:A10*/", "the fix made it /*~E:A10*/")
  check(vim.wait(10000, function() return published[nbuf] > before and #vim.diagnostic.get(nbuf) == 0 end, 10),
        "the warning clears after the fix")
  local nsymbols = request(nbuf, "textDocument/documentSymbol", {}) or {}
  check(#nsymbols == 1 and nsymbols[1].name == "Zähler", "the numbered block is named by its caption")

  -- A file that is no K4T file: one information, not a flood of errors.
  local plain = open("plain.c", { "int main(void) { return 0; }", "/*~E*/" })
  if not wait_publish(plain, 0, "diagnostics arrive after opening plain.c") then return end
  local all = vim.diagnostic.get(plain)
  check(#all == 1 and all[1].severity == vim.diagnostic.severity.INFO, "a file without XSF_LANGUAGE gets one information")
end

local ok, err = pcall(run)
check(ok, "the client script ran" .. (ok and "" or (": " .. tostring(err))))
vim.lsp.stop_client(client_id)
check(vim.wait(10000, function() return exit_code ~= nil end, 10) and exit_code == 0,
      "the server ends with status 0 after shutdown and exit (" .. tostring(exit_code) .. ")")
finish()
