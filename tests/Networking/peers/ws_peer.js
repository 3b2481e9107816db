// A WebSocket peer for the socket tests, on the ws package (package.json,
// installed by tools/setup.sh). Usage: node ws_peer.js server | client URL
// Prints "PORT <n>" when ready, then one line per thing it saw:
// "CONNECTED" / "OPEN", "MESSAGE <hex>", "PONG <text>", "CLOSE <code>".
// Standard input drives it: "send HEX", "fragmented HEX HEX", "ping TEXT",
// "close". The server echoes every message and pings each client once.
'use strict';
const readline = require('readline');
const WebSocket = require('ws');

function say(text) {
  process.stdout.write(text + '\n');
}

function watch(ws) {
  ws.on('message', (data) => say('MESSAGE ' + Buffer.from(data).toString('hex')));
  ws.on('pong', (data) => say('PONG ' + data.toString()));
  ws.on('close', (code) => say('CLOSE ' + code));
  ws.on('error', (error) => say('ERROR ' + error.message));
}

function commands(getSocket) {
  const lines = readline.createInterface({ input: process.stdin });
  lines.on('line', (line) => {
    const words = line.trim().split(/\s+/);
    const ws = getSocket();
    if (!ws) return;
    if (words[0] === 'send') ws.send(Buffer.from(words[1] || '', 'hex'));
    if (words[0] === 'fragmented') {
      ws.send(Buffer.from(words[1], 'hex'), { fin: false });
      ws.send(Buffer.from(words[2], 'hex'), { fin: true });
    }
    if (words[0] === 'ping') ws.ping(words[1] || '');
    if (words[0] === 'close') ws.close(1000, 'bye');
    say('DONE ' + words[0]);
  });
  lines.on('close', () => process.exit(0));
}

const mode = process.argv[2];
if (mode === 'server') {
  let current = null;
  const server = new WebSocket.Server({ host: '127.0.0.1', port: 0 }, () => say('PORT ' + server.address().port));
  server.on('connection', (ws) => {
    current = ws;
    say('CONNECTED');
    watch(ws);
    ws.on('message', (data) => ws.send(data));
    ws.ping('abc');
  });
  commands(() => current);
} else {
  const ws = new WebSocket(process.argv[3]);
  watch(ws);
  ws.on('open', () => say('OPEN'));
  say('PORT 0');
  commands(() => ws);
}
