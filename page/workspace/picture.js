// The chart picture: the main chart as it stands, the drawing overlay over it and a header line,
// as one PNG shown in the generic dialog and copied to the clipboard on request.
import { $, toast } from '../core/dom.js';
import { t } from '../core/i18n.js';
import { S } from '../core/state.js';
import { MUT, TH } from '../core/colors.js';
import { fT, nowS } from '../core/time.js';
import { TFM } from '../market/instruments.js';
import { drawChartImage } from '../chart/chart-image.js';
import { openGen } from '../ui/gen.js';

// Sizes in CSS pixels; the picture has the display's pixels, as the chart's canvases have.
const HEAD = 40;
const HEAD_Y = 26;
const HEAD_X = 14;
const SVG_NS = 'http://www.w3.org/2000/svg';
const XMLNS_NS = 'http://www.w3.org/2000/xmlns/';
// An image made from the overlay sees none of the page's style sheets.
const OVERLAY_STYLE = 'text{font-family:Figtree,sans-serif;font-size:11px;font-weight:600;dominant-baseline:central}'
  + "text.m{font-family:'JetBrains Mono',monospace;font-weight:500}";
const COPY_REFUSED = "Brauzer nusxa olishga ruxsat bermadi. O'ng tugma bilan saqlang.";

// The PNG data URL the open picture dialog shows.
let shown = null;

/** The overlay as standalone SVG text: CSS coordinates drawn into w × h display pixels. */
function overlayText(cssW, cssH, w, h) {
  const svg = $('#ov').cloneNode(true);
  svg.removeAttribute('id');
  svg.setAttributeNS(XMLNS_NS, 'xmlns', SVG_NS);
  svg.setAttribute('width', String(w));
  svg.setAttribute('height', String(h));
  svg.setAttribute('viewBox', `0 0 ${cssW} ${cssH}`);
  svg.setAttribute('preserveAspectRatio', 'none');
  const style = document.createElementNS(SVG_NS, 'style');
  style.textContent = OVERLAY_STYLE;
  svg.prepend(style);
  for (const el of svg.querySelectorAll('[data-cap]')) el.remove();
  return new XMLSerializer().serializeToString(svg);
}

/** The overlay as a loaded image, or null when it does not load. */
async function overlayImage(text) {
  const url = URL.createObjectURL(new Blob([text], { type: 'image/svg+xml' }));
  try {
    return await new Promise((done) => {
      const img = new Image();
      img.onload = () => done(img);
      img.onerror = () => done(null);
      img.src = url;
    });
  } finally {
    URL.revokeObjectURL(url);
  }
}

function drawHeader(ctx, cssW, scale) {
  ctx.setTransform(scale, 0, 0, scale, 0, 0);
  ctx.textBaseline = 'alphabetic';
  ctx.fillStyle = TH.txt;
  ctx.font = '800 15px Figtree, sans-serif';
  ctx.textAlign = 'left';
  ctx.fillText(`${S.sym} · ${t(TFM[S.tf].n)}`, HEAD_X, HEAD_Y);
  ctx.fillStyle = MUT;
  ctx.font = '600 12px Figtree, sans-serif';
  ctx.textAlign = 'right';
  ctx.fillText(`TELVAROK · ${fT(nowS())}`, cssW - HEAD_X, HEAD_Y);
}

/** The picture as a PNG data URL: header, then the chart and its overlay, at the display's scale. */
export async function chartPicture() {
  const box = $('#chart').getBoundingClientRect();
  const scale = window.devicePixelRatio || 1;
  const w = Math.round(box.width * scale);
  const h = Math.round(box.height * scale);
  const top = Math.round(HEAD * scale);
  const canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h + top;
  const ctx = canvas.getContext('2d');
  ctx.fillStyle = TH.bg;
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  drawChartImage(ctx, 0, top);
  const overlay = await overlayImage(overlayText(box.width, box.height, w, h));
  if (overlay) ctx.drawImage(overlay, 0, top, w, h);
  drawHeader(ctx, box.width, scale);
  return canvas.toDataURL('image/png');
}

function showPicture(url) {
  openGen({
    title: t('Grafik rasmi'),
    body: '<img class="shot" alt=""><p class="muted">Rasmni saqlash uchun ustiga o\'ng tugmani bosing yoki nusxa oling.</p>',
    foot: '<span class="sp"></span><button type="button" id="gCopy" class="place g">Nusxa olish</button>',
    width: 'min(900px,100%)',
    hide: () => { shown = null; },
  });
  $('#gBody .shot').src = url;
  shown = url;
}

/** Builds the chart picture and shows it in the generic dialog. */
export async function snapshot() {
  try {
    showPicture(await chartPicture());
  } catch (err) {
    console.error('chart picture failed', err);
    toast(t('Rasm olinmadi'), true);
  }
}

function pngOf(dataUrl) {
  const bytes = atob(dataUrl.slice(dataUrl.indexOf(',') + 1));
  const out = new Uint8Array(bytes.length);
  for (let i = 0; i < bytes.length; i++) out[i] = bytes.charCodeAt(i);
  return new Blob([out], { type: 'image/png' });
}

/** Copies the shown picture to the clipboard as one PNG; the dialog stays open either way. */
export async function copyShot() {
  if (!shown) return;
  try {
    await navigator.clipboard.write([new ClipboardItem({ 'image/png': pngOf(shown) })]);
    toast(t('Rasm nusxalandi'));
  } catch {
    toast(t(COPY_REFUSED), true);
  }
}
