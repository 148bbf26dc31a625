// Starts `k4t lsp` for K4T files: diagnostics as you type, the blocks as
// the outline and as folding ranges, quick fixes for near-miss tags.
const vscode = require("vscode");
const { LanguageClient } = require("vscode-languageclient/node");

let client;

function activate(context) {
  const config = vscode.workspace.getConfiguration("k4t");
  const server = { command: config.get("path"), args: ["lsp", ...config.get("arguments")] };
  client = new LanguageClient("k4t", "K4T", server, { documentSelector: [{ language: "k4t" }] });
  context.subscriptions.push({ dispose: () => client.stop() });
  return client.start();
}

function deactivate() {
  return client ? client.stop() : undefined;
}

module.exports = { activate, deactivate };
