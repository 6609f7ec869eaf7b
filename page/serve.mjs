// Serves the built page to a plain browser on this machine only: http://localhost:PORT/ answers
// each built file under its name and every other path with dist/index.html, as the program's page
// scheme does. The desktop layer stays
// inactive there, and the quote feed connects because the page comes from localhost.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { ENTRIES } from './build.mjs';

const DIST = path.join(path.dirname(fileURLToPath(import.meta.url)), '../dist');
const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8' };
const DEFAULT_PORT = 8765;

const port = Number(process.env.PORT ?? DEFAULT_PORT);
if (!Number.isInteger(port) || port < 1 || port > 65535) {
  console.error(`PORT must be a whole number from 1 to 65535, not "${process.env.PORT}"`);
  process.exit(2);
}

const files = new Map(await Promise.all(ENTRIES.map(async (f) => [`/${f}`, await readFile(path.join(DIST, f))])));
const server = http.createServer((req, res) => {
  const name = new URL(req.url, 'http://localhost').pathname;
  const key = files.has(name) ? name : '/index.html';
  res.writeHead(200, { 'content-type': TYPES[path.extname(key)], 'cache-control': 'no-store' });
  res.end(files.get(key));
});
server.on('error', (err) => {
  console.error(`cannot serve on 127.0.0.1:${port}: ${err.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => console.log(`the terminal page: http://localhost:${port}/ (Ctrl+C ends)`));
