#!/usr/bin/env node
// One loopback server for the browser build: the page's files from ROOT, and the time service
// at /ntpjson/, which it forwards to a velquor-timed it starts and stops itself, so the page
// asks its own origin. Usage: serve.js ROOT VELQUOR_TIMED [PORT]   (PORT 0 or none: a free one)
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json', '.png': 'image/png',
};

// Starts velquor-timed on a free port; resolves with its port once it listens.
function startTimed(program) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, ['0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /listening on [0-9.]+:(\d+)/.exec(out);
      if (m) resolve({ child, port: Number(m[1]) });
    });
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(program + ' ended with ' + code + ' before it listened')));
  });
}

// Answers of the kinds the HTTP client must cope with, for the harness (httpTests: true).
function httpTest(name, res, timers) {
  switch (name) {
    case 'status':
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('missing');
      return true;
    case 'large-announced':
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': 200000 });
      res.end(Buffer.alloc(200000, 97));
      return true;
    case 'large-chunked': {
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      let sent = 0;
      const more = () => {
        if (sent >= 70) return res.end();
        sent += 1;
        res.write(Buffer.alloc(1000, 98));
        timers.push(setTimeout(more, 2));
      };
      more();
      return true;
    }
    case 'drip': { // a byte a second, for ever: only the deadline ends it
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      const drip = setInterval(() => res.write('.'), 1000);
      timers.push(drip);
      res.on('close', () => clearInterval(drip));
      return true;
    }
    case 'stall': // headers and a byte, then nothing: the read time-out ends it
      res.writeHead(200, { 'Content-Type': 'text/plain' });
      res.write('.');
      return true;
    default:
      return false;
  }
}

// Resolves with { url, close(), stopTime(), startTime() }.
async function start({ root, timed, port = 0, mounts = {}, httpTests = false }) {
  const timers = [];
  let time = timed ? await startTimed(timed) : null;
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (httpTests && url.pathname.startsWith('/http-test/') && httpTest(url.pathname.slice(11), res, timers)) {
      return;
    }
    if (url.pathname === '/ntpjson/' || url.pathname === '/ntpjson') {
      if (!time) {
        res.writeHead(502, { 'Content-Type': 'text/plain' });
        res.end('the time service is not running\n');
        return;
      }
      const forward = http.get({ host: '127.0.0.1', port: time.port, path: req.url, headers: { Accept: '*/*' } }, (answer) => {
        res.writeHead(answer.statusCode, { 'Content-Type': answer.headers['content-type'] || 'text/plain', 'Cache-Control': 'no-store' });
        answer.pipe(res);
      });
      forward.on('error', (e) => {
        res.writeHead(502, { 'Content-Type': 'text/plain' });
        res.end('the time service did not answer: ' + e.message + '\n');
      });
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405);
      res.end();
      return;
    }
    // A mounted folder (the harness's replays), else the page's own; nothing above either.
    let base = root;
    let rel = decodeURIComponent(url.pathname);
    for (const [prefix, dir] of Object.entries(mounts)) {
      if (rel.startsWith(prefix + '/')) {
        base = dir;
        rel = rel.slice(prefix.length);
      }
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, '.' + rel);
    if (!file.startsWith(path.resolve(base) + path.sep)) {
      res.writeHead(403);
      res.end();
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('not found\n');
        return;
      }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                           'Content-Length': st.size, 'Cache-Control': 'no-cache' });
      if (req.method === 'HEAD') res.end();
      else fs.createReadStream(file).pipe(res);
    });
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const address = 'http://127.0.0.1:' + server.address().port + '/';
  return {
    url: address,
    stopTime: () => new Promise((resolve) => {
      if (!time) return resolve();
      const t = time;
      time = null;
      t.child.removeAllListeners('exit');
      t.child.on('exit', () => resolve());
      t.child.kill('SIGTERM');
    }),
    startTime: async () => { if (!time && timed) time = await startTimed(timed); },
    close: async function () {
      timers.forEach((t) => clearTimeout(t));
      server.closeAllConnections();
      await this.stopTime();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

module.exports = { start };

if (require.main === module) {
  const [root, timed, port] = process.argv.slice(2);
  if (!root || !timed) {
    console.error('usage: serve.js ROOT VELQUOR_TIMED [PORT]');
    process.exit(2);
  }
  start({ root, timed, port: Number(port || 0) }).then((s) => {
    console.log('velquor-web serving ' + root + ' and the time service at ' + s.url);
    const stop = () => s.close().then(() => process.exit(0));
    process.on('SIGINT', stop);
    process.on('SIGTERM', stop);
  }).catch((e) => {
    console.error('velquor-web: ' + e.message);
    process.exit(1);
  });
}
