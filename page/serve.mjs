// Serves the built page to a plain browser on this machine only: http://localhost:PORT/ answers
// every path with dist/index.html, as the program's page scheme does. The desktop layer stays
// inactive there, and the quote feed connects because the page comes from localhost.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const PAGE_FILE = path.join(path.dirname(fileURLToPath(import.meta.url)), '../dist/index.html');
const DEFAULT_PORT = 8765;

const port = Number(process.env.PORT ?? DEFAULT_PORT);
if (!Number.isInteger(port) || port < 1 || port > 65535) {
  console.error(`PORT must be a whole number from 1 to 65535, not "${process.env.PORT}"`);
  process.exit(2);
}

const page = await readFile(PAGE_FILE);
const server = http.createServer((req, res) => {
  res.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store' });
  res.end(page);
});
server.on('error', (err) => {
  console.error(`cannot serve on 127.0.0.1:${port}: ${err.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => console.log(`the terminal page: http://localhost:${port}/ (Ctrl+C ends)`));
