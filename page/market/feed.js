// The live quote feed: quotes from the maker's server over a WebSocket anchor the price model, and
// when the server is silent, absent or without its upstream the model carries on without a jump.
import { gauss } from '../core/hash.js';
import { call } from '../core/hooks.js';
import { S } from '../core/state.js';
import { t, fm } from '../core/i18n.js';
import { SITE as DOMAIN } from '../core/site.js';
import { SY, fx } from './instruments.js';
import { P, modelNext, pricePath } from './price.js';
import { FEED_PATH, FRAME_MAX, feedUrl, narrowSpread, originOK, plausible, readQuote } from './feed-rules.js';

const FIRST_WAIT_MS = 1000;
const MAX_WAIT_MS = 30000;
const SILENCE_MS = 30000;
const CHECK_MS = 5000;
// A live state that flips back within this time rebuilds no chart.
const SETTLE_MS = 1000;

// Local storage may be unavailable; a failed read leaves the built-in default.
function rawGet(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** The feed state of this window. */
export const FEED = {
  url: feedUrl(rawGet('qzfeedurl'), `wss://${DOMAIN}${FEED_PATH}`),
  live: false,
  up: true,
  src: '',
  q: {},
  last: 0,
  ws: null,
  wait: FIRST_WAIT_MS,
  anch: {},
  st: 'off',
  // Symbols whose last quote was dropped as implausible: reported once until a sound one comes.
  odd: {},
};

// Exposed for inspection only; node tests of other rooms import this module without a window.
if (typeof window !== 'undefined') window.__feed = { FEED, SY };

const nowMs = () => Date.now();

function emit(live) {
  window.dispatchEvent(new CustomEvent('qzfeed', { detail: { live, changed: true } }));
}

/** True when the feed may connect now: not switched off and served from an allowed origin. */
export function feedOK() {
  return rawGet('qzfeed') !== '0' && originOK(window.location, DOMAIN);
}

/** Scales instrument k's model so that its price now equals the live mid. */
export function feedAnchor(k, mid) {
  const m = P(k, nowMs() / 1000);
  if (m > 0 && mid > 0) SY[k].ref *= mid / m;
}

/** Enters or leaves the live state; leaving re-anchors every quoted symbol at its last mid. */
export function feedSet(live) {
  const was = FEED.live;
  FEED.live = live;
  if (live) FEED.ever = true;
  FEED.st = live ? 'live' : FEED.ever ? 'stale' : 'off';
  if (was && !live) {
    for (const [k, quote] of Object.entries(FEED.q)) feedAnchor(k, quote.mid);
    FEED.anch = {};
  }
  if (was !== live) emit(live);
  watchWhileLive(live);
}

function takeStatus(m) {
  if (typeof m.manba === 'string' && m.manba !== '') FEED.src = m.manba;
  FEED.up = m.ulangan !== false;
}

// A quote far from the current price (a mid of 5e299, gold at 1e308) or far wider than any market
// spread (gold bid 3000, ask 5000) would stop out positions on a value no market showed: it is
// dropped, and the journal says so once per symbol.
function implausibleText(k, quote) {
  if (!plausible(quote.mid, SY[k].p)) {
    return fm('Ishonchsiz narx tashlab yuborildi: {0} {1} (joriy narx {2}).', k, fx(k, quote.mid), fx(k, SY[k].p));
  }
  if (!narrowSpread(quote.sp, quote.mid)) {
    return fm("Ishonchsiz spred tashlab yuborildi: {0} {1} (o'rta narx {2}).", k, fx(k, quote.sp), fx(k, quote.mid));
  }
  return null;
}

function dropImplausible(k, text) {
  if (Object.hasOwn(FEED.odd, k)) return;
  FEED.odd[k] = 1;
  call('log', text, true);
}

function takeQuotes(q) {
  if (!q || typeof q !== 'object') return;
  let anchored = false;
  for (const k of Object.keys(q)) {
    const quote = readQuote(k, q[k], nowMs());
    if (!quote) continue;
    const odd = implausibleText(k, quote);
    if (odd) {
      dropImplausible(k, odd);
      continue;
    }
    delete FEED.odd[k];
    SY[k].sp = quote.sp;
    if (!Object.hasOwn(FEED.anch, k)) {
      feedAnchor(k, quote.mid);
      FEED.anch[k] = 1;
      anchored = true;
    }
    FEED.q[k] = { mid: quote.mid, ms: quote.ms };
  }
  if (anchored && FEED.live) emit(true);
}

/** Handles one text message from the server; anything that is not JSON is ignored. */
export function feedMsg(text, ws = FEED.ws) {
  // Reading a frame costs time in its size: one far larger than any snapshot is dropped unread.
  if (typeof text === 'string' && text.length > FRAME_MAX) return;
  let m;
  try {
    m = JSON.parse(text);
  } catch {
    return;
  }
  FEED.last = nowMs();
  const kind = m && typeof m === 'object' ? m.t : undefined;
  if (kind === 'salom' || kind === 'hb') {
    takeStatus(m);
    if (kind === 'salom') ws?.send(JSON.stringify({ sub: '*' }));
  } else if (kind === 'snap' || kind === 'q') {
    takeQuotes(m.q);
  }
  const ok = FEED.up && Object.keys(FEED.q).length > 0;
  if (ok !== FEED.live) feedSet(ok);
}

function onClose(ws) {
  if (FEED.ws !== ws) return;
  FEED.ws = null;
  feedSet(false);
  FEED.q = {};
  FEED.odd = {};
  setTimeout(feedStart, FEED.wait);
  FEED.wait = Math.min(2 * FEED.wait, MAX_WAIT_MS);
}

/** Opens the connection when the feed may run; a closed connection retries with a growing delay. */
export function feedStart() {
  if (FEED.ws || !feedOK() || typeof WebSocket !== 'function') return;
  let ws;
  try {
    ws = new WebSocket(FEED.url);
  } catch {
    return;
  }
  FEED.ws = ws;
  ws.onopen = () => { FEED.wait = FIRST_WAIT_MS; };
  ws.onmessage = (e) => {
    // A message that throws while handled is dropped; the connection goes on.
    try {
      feedMsg(e.data, ws);
    } catch { /* dropped */ }
  };
  ws.onerror = () => ws.close();
  ws.onclose = () => onClose(ws);
}

/** Leaves the live state and reconnects when a live feed has heard nothing for 30 s. */
export function feedCheck() {
  if (!FEED.live || nowMs() - FEED.last <= SILENCE_MS) return;
  feedSet(false);
  FEED.ws?.close();
}

// The staleness check runs every 5 s while the feed is live; nothing can go stale otherwise.
let watching = null;

function watchWhileLive(live) {
  if (live && watching === null) watching = setInterval(feedCheck, CHECK_MS);
  if (!live && watching !== null) {
    clearInterval(watching);
    watching = null;
  }
}

// Each instrument's path as the ticks read it, one second after another: a path keeps the lattice
// values its last time lay between, so a tick hashes only the layers whose period turned since.
const tickPaths = new Map();

function tickPath(k) {
  const { vol, seed } = SY[k];
  let kept = tickPaths.get(k);
  if (kept?.vol !== vol || kept.seed !== seed) {
    kept = { vol, seed, at: pricePath(k) };
    tickPaths.set(k, kept);
  }
  return kept.at;
}

/** The next mid for the market tick: the live quote while the feed is live, else the jittered model. */
export function pxNext(k, n) {
  const quote = FEED.live && Object.hasOwn(FEED.q, k) ? FEED.q[k] : null;
  return quote ? quote.mid : modelNext(k, n, gauss(), tickPath(k)(n));
}

/** The status-bar text naming the price source in force. */
export function feedLabel() {
  if (FEED.live) return FEED.src === 'sim' ? `${t('Jonli narx')} · ${t('server simulyatori')}` : t('Jonli narx');
  return FEED.st === 'stale' ? t('Narx yangilanmayapti — namuna narxlar') : t('Simulyatsiya oqimi');
}

/** Writes the feed label and its look into the status bar. */
export function feedLabelRefresh() {
  const el = document.getElementById('stFeed');
  if (!el) return;
  el.textContent = feedLabel();
  el.className = FEED.live ? 'fdlive' : FEED.st === 'stale' ? 'fdstale' : '';
}

// Each rebuild in its own guard: a failing chart must not keep the others stale.
function guarded(name, ...args) {
  try {
    call(name, ...args);
  } catch (e) {
    console.error(`${name} after a feed change failed`, e);
  }
}

// Chart rebuilds after feed changes: at most one per animation frame, and a live state that
// flips back within a second rebuilds nothing, so a server flapping its upstream flag thousands
// of times a second leaves the page responsive. A replay running at rebuild time is left alone.
const REBUILD = { frame: 0, settle: 0, live: false, from: false };

function rebuildCharts() {
  REBUILD.frame = 0;
  if (S.rp) return;
  guarded('loadChart', true);
  guarded('loadMinis');
}

function queueRebuild() {
  if (!REBUILD.frame) REBUILD.frame = requestAnimationFrame(rebuildCharts);
}

function settled() {
  REBUILD.settle = 0;
  if (FEED.live !== REBUILD.from) queueRebuild();
}

function onFeedEvent(e) {
  feedLabelRefresh();
  if (!e.detail?.changed) return;
  const flipped = e.detail.live !== REBUILD.live;
  REBUILD.live = e.detail.live;
  // An anchoring inside a settling flip is judged with it when the second is over.
  if (REBUILD.settle) return;
  if (!flipped) {
    queueRebuild();
    return;
  }
  REBUILD.from = !e.detail.live;
  REBUILD.settle = setTimeout(settled, SETTLE_MS);
}

/** Installs the "qzfeed" listener: the label follows the feed, the charts follow each re-anchoring. */
export function feedListen() {
  REBUILD.live = FEED.live;
  window.addEventListener('qzfeed', onFeedEvent);
  return () => window.removeEventListener('qzfeed', onFeedEvent);
}
