// Shared set-up of the browser tests: a fresh Chromium context per test file,
// driven headless through playwright-core.
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';

export const BASE = process.env.BALEMO_URL || 'http://127.0.0.1:8076';
export const APP = process.env.BALEMO_APP_URL || 'http://127.0.0.1:8076';

export const CHROMIUM_PATH = process.env.BALEMO_CHROMIUM || '/usr/bin/chromium';
// Layout checks read element boxes, not pixels: no GPU process, no WebGL
// fallback, nothing running in the background of a headless browser. A
// context's pages share one renderer process instead of starting more (every
// page of a test is on the one site of the servers under test): a renderer
// started costs more processor than most steps of a test.
export const CHROMIUM_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', '--renderer-process-limit=1'];

// Every context asks for reduced motion, as some users do: the menu's welcome
// line then stands still instead of being drawn again sixty times a second
// for as long as a test keeps the menu open.
// With BALEMO_BROWSER (the address of the browser run.sh shares) each call
// opens a fresh context on that browser; without it, a browser of its own.
let shared = null;
let sharedUsers = 0;
export async function launch({ viewport = { width: 1366, height: 768 } } = {}) {
  if (process.env.BALEMO_BROWSER) {
    shared ??= chromium.connect(process.env.BALEMO_BROWSER);
    const browser = await shared;
    sharedUsers++;
    const context = await browser.newContext({ viewport, locale: 'es-DO', reducedMotion: 'reduce' });
    reusePages(context, viewport);
    await typeWhereAsked(context);
    return {
      context,
      async close() {
        await context.close();
        // The open connection would keep this test file's process alive.
        if (--sharedUsers === 0) {
          shared = null;
          await browser.close();
        }
      },
    };
  }
  const dir = mkdtempSync(join(tmpdir(), 'balemo-chromium-'));
  const context = await chromium.launchPersistentContext(dir, {
    executablePath: CHROMIUM_PATH,
    headless: true,
    viewport,
    locale: 'es-DO',
    reducedMotion: 'reduce',
    args: CHROMIUM_ARGS,
  });
  reusePages(context, viewport);
  await typeWhereAsked(context);
  return {
    context,
    async close() {
      await context.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A new page costs the browser about two seconds of processor (its renderer
// processes started, the first one thrown away at the first address), against
// a fraction of that to load the next address in a page it has. A page a test
// closes is therefore blanked and kept for the next page the context opens:
// the blank page ends the application's document (its session stops polling,
// as on a closed tab), and the page comes back with the listeners and routes
// the test added removed and the context's window size.
function reusePages(context, viewport) {
  const kept = [];
  const open = context.newPage.bind(context);
  context.newPage = async () => {
    const page = kept.pop() ?? (await open());
    const own = new Map(page.eventNames().map((e) => [e, page.listeners(e)]));
    let closed = false;
    page.close = async () => {
      if (closed || page.isClosed()) return;
      closed = true;
      for (const e of page.eventNames()) {
        for (const l of page.listeners(e)) if (!own.get(e)?.includes(l)) page.off(e, l);
      }
      await page.unrouteAll({ behavior: 'ignoreErrors' });
      await page.goto('about:blank');
      const size = page.viewportSize();
      if (size?.width !== viewport.width || size?.height !== viewport.height) await page.setViewportSize(viewport);
      kept.push(page);
    };
    return page;
  };
}

// Typing goes to the box that has the keyboard. A box filled while the answer
// to the one it left is on its way would see that answer move the keyboard on
// (a form's exit handler may) and the text land elsewhere: every fill first
// puts the keyboard in its box, waits for that answer and types once the box
// keeps it, as a person sees where the caret is before typing.
let typingPatched = false;
async function typeWhereAsked(context) {
  if (typingPatched) return;
  // A fresh context has no page yet: one is opened for the purpose and closed,
  // which keeps it for the test's first page.
  const opened = context.pages().length === 0;
  const page = context.pages()[0] ?? (await context.newPage());
  typingPatched = true;
  const proto = Object.getPrototypeOf(page.locator('body'));
  if (opened) await page.close();
  const fill = proto.fill;
  proto.fill = async function (value, options) {
    for (let i = 0; i < 5; i++) {
      await this.focus(options);
      await idle(this.page());
      if (await this.evaluate((e) => e === document.activeElement)) break;
    }
    return fill.call(this, value, options);
  };
}

// A control of a window, by the name the form gives it.
export function control(page, name) {
  return page.locator(`[data-name="${name}"]`);
}

// The name of the control that has the keyboard.
export function focused(page) {
  return page.evaluate(() => document.activeElement?.closest('[data-name]')?.dataset.name ?? null);
}

// Waits until the control of that name has the keyboard.
export function focusOn(page, name) {
  return page.waitForFunction((n) => document.activeElement?.closest('[data-name]')?.dataset.name === n, name);
}

// Waits until every event sent so far is answered and drawn. It looks every
// 10 ms: looking at every animation frame keeps the browser drawing frames
// while nothing changes.
export function idle(page) {
  return page.waitForFunction(() => (window.balemoSettled ? window.balemoSettled() : true), undefined, { polling: 10 });
}

// A new session of balemo itself signed in as the demo user, at the main menu.
// Signs the demo user in and opens the main menu; waits for a header of it.
// Another token than the one the page offers (the demo on a server) is typed;
// a location other than the preselected one is chosen before "Aceptar".
// `base` is the address of another balemo than the one under test.
export async function toMenu(browser, header = 'Estadísticas', token = 'DEMO', location = '', base = APP) {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(base + '/');
  const input = (name) => control(page, name).locator('input');
  await page.waitForFunction(() => document.querySelector('[data-name="edittoken"] input')?.value === 'DEMO');
  if (token !== 'DEMO') await input('edittoken').fill(token);
  await control(page, 'btntoken').click();
  await input('editusuario').waitFor({ state: 'visible' });
  await input('editusuario').fill('DEMO');
  await input('editpassword').fill('demo');
  await control(page, 'UniButton1').click();
  await control(page, 'dblcompania').locator('select').waitFor();
  if (location) {
    await idle(page);
    await control(page, 'dbllocalidad').locator('select').selectOption(location);
    await idle(page);
  }
  await control(page, 'btnaceptar').click();
  await control(page, 'dblcompania').waitFor({ state: 'detached' });
  await page.locator('.tree-text b', { hasText: header }).waitFor();
  await idle(page);
  return page;
}

// A query on the demo company's database of the data folder under test.
export function demoSql(q) {
  return companySql('DEMO', q);
}

// A query on the company of a token: the embedded demo of a data folder (the
// one under test unless named), or the demo company built on PostgreSQL.
export function companySql(token, q, data = process.env.BALEMO_APP_DATA) {
  if (token === 'DEMO') return execFileSync('sqlite3', [join(data, 'empresa_demo.db'), q]).toString().trim();
  return execFileSync('psql', ['-At', '-v', 'ON_ERROR_STOP=1', '-h', process.env.BALEMO_TEST_PG_HOST,
    '-p', process.env.BALEMO_TEST_PG_PORT || '5432', '-U', process.env.BALEMO_APP_PG_USER,
    '-d', process.env.BALEMO_APP_PG_DATABASE, '-c', q]).toString().trim();
}

// An amount as the forms show it: 21,240.00.
export const money = (v) => v.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });

// Answers the message box and returns its text.
export async function message(page) {
  const dlg = page.locator('.dlg').first();
  await dlg.waitFor();
  const text = await dlg.locator('.dlg-text').textContent();
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });
  await idle(page);
  return text;
}

// A row of a grid holding a cell that reads exactly each of the texts.
export function row(grid, ...texts) {
  let r = grid.locator('tbody tr');
  for (const t of texts.filter((x) => x !== undefined && x !== '')) r = r.filter({ has: grid.page().locator('td', { hasText: new RegExp(`^\\s*${t}\\s*$`) }) });
  return r.first();
}

// Searches an authorisation monitor over every date (at a location when it
// offers one), opens the document of that type and number, waits for the
// article among its lines when one is named, approves it and answers the
// notice.
export async function approve(page, form, { loc, tdo, numero, article, tab = 'Información de la transacción' }) {
  const location = form.locator('[data-name="dbllocalidad"] select');
  if (loc && await location.count()) {
    await location.selectOption(loc);
    await idle(page);
  }
  await form.locator('[data-name="dtpinicio"] input[type=text]').fill('01/01/2000');
  await form.locator('[data-name="dtpfin"] input[type=text]').fill('31/12/2099');
  await form.locator('[data-name="UniSpeedButton1"]').click();
  await idle(page);
  await row(form.locator('[data-name="gridtransacciones"]'), tdo, numero).click();
  await idle(page);
  await form.locator('.tabs > .tab', { hasText: tab }).click();
  await idle(page);
  if (article) await form.locator('[data-name="griddetalle"] tbody tr', { hasText: article }).first().waitFor();
  await form.locator('[data-name="btnaprobar"]').click();
  await idle(page);
  await form.locator('[data-name="frameproceso.btnAceptar"]').click();
  assert.match(await message(page), /^proceso terminado/i);
}

// A cell of a form's line grid sgdetalle.
export function gridCell(form, r, c) {
  return form.locator(`[data-name="sgdetalle"] td[data-r="${r}"][data-c="${c}"]`);
}

// Opens an item of a branch of the main menu: "Autorizaciones", "Recibos de ingresos".
export async function openItem(page, branch, item) {
  // The item under that branch (an item's caption is plain, a branch's
  // bold); the branch is unfolded when it is not yet.
  const under = page.locator(`xpath=//li[div[contains(@class, "tree-row")]//b[normalize-space() = "${branch}"]]`);
  const entry = under.locator('.tree-text:not(:has(b))', { hasText: new RegExp(`^${item}$`) }).first();
  if (!(await entry.isVisible())) {
    await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: new RegExp(`^${branch}$`) }) }).click();
  }
  await entry.click();
}

// Opens a command of Inventario, Procesos from the main menu.
export async function openInventoryProcess(page, caption) {
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Inventario$/ }) }).click();
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Procesos$/ }) }).first().click();
  await page.locator('.tree-text:visible', { hasText: new RegExp(`^${caption}$`) }).first().click();
}

// Types one line into a document form's item row and adds it.
export async function addLine(page, form, i, { art, qty, cost }) {
  const field = (name) => form.locator(`[data-name="${name}"] input`);
  await field('editart_codigo').fill(art);
  await field('editart_codigo').press('Tab');
  await idle(page);
  await field('editdti_cantidad').fill(String(qty));
  await field('editdti_cantidad').press('Tab');
  await idle(page);
  if (cost !== undefined) {
    await field('editdti_costo').fill(String(cost));
    await field('editdti_costo').press('Tab');
    await idle(page);
  }
  await form.locator('[data-name="btnok"]').click();
  await idle(page);
  await gridCell(form, i, 0).filter({ hasText: art }).waitFor();
}

// Fills a purchase's header: type CO, the supplier by code, cash terms, the
// supplier's invoice number and its NCF.
export async function purchaseHeader(page, compra, { supplier, reference, ncf }) {
  const field = (name) => compra.locator(`[data-name="${name}"] input`).first();
  await compra.locator('[data-name="dbltipo"] select').selectOption('CO');
  await idle(page);
  await field('editsup_codigo').fill(supplier);
  await field('editsup_codigo').press('Tab');
  await idle(page);
  await compra.locator('[data-name="UniButton2"]').click();
  await idle(page);
  await compra.locator('[data-name="framecondiciones.UniDBGrid1"] tbody tr', { hasText: 'Contado' }).first().click();
  await idle(page);
  await compra.locator('[data-name="framecondiciones.unibutton2"]').click();
  await idle(page);
  for (const [name, value] of [['edittri_referencia', reference], ['edittri_ncf', ncf]]) {
    await field(name).fill(value);
    await field(name).press('Tab');
    await idle(page);
  }
}

// Posts a pending invoice of the point of sale from Autorizaciones >
// "Facturas": its row by number shows the amount, its lines the article.
export async function postInvoice(page, { numero, amount, article }) {
  await openItem(page, 'Autorizaciones', 'Facturas');
  const form = control(page, 'fautorizacionfacturas');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="framefiltro.UniButton1"]').click();
  await idle(page);
  const invoice = row(form.locator('[data-name="UniDBGrid1"]'), numero);
  await invoice.waitFor();
  assert.ok((await invoice.locator('td').allTextContents()).includes(amount));
  await invoice.click();
  await idle(page);
  await form.locator('.tabs > .tab', { hasText: 'Información de la factura' }).click();
  await idle(page);
  await form.locator('[data-name="UniDBGrid2"] tbody tr', { hasText: article }).first().waitFor();
  await form.locator('[data-name="btnproceso"]').click();
  await idle(page);
  await form.locator('[data-name="frameproceso.btnAceptar"]').click();
  assert.equal(await message(page), 'proceso terminado');
}

// Authorises from Autorizaciones > "Desembolsos y otros ingresos" the cash
// document of that beneficiary; the answer's text.
export async function authoriseCashDocument(page, beneficiary) {
  await openItem(page, 'Autorizaciones', 'Desembolsos y otros ingresos');
  const picker = control(page, 'fautorizardesembolsos');
  await picker.waitFor();
  await idle(page);
  await picker.locator('[data-name="framedesembolso.btnbuscar"]').click();
  await idle(page);
  await picker.locator('[data-name="framedesembolso.gridDatos"] tbody tr', { hasText: beneficiary }).click();
  await idle(page);
  await picker.locator('[data-name="framedesembolso.Aceptar"]').click();
  await idle(page);
  const form = control(page, 'fdesembolsosotrosingresos');
  await form.locator('[data-name="btnautorizar"]').click();
  await idle(page);
  await form.locator('[data-name="frameproceso.btnAceptar"]').click();
  const text = await message(page);
  await form.waitFor({ state: 'hidden' });
  return text;
}

// Registers a credit request from "Registro de solicitudes de créditos" for
// a customer, with the goods [article, quantity] asked for; the form stays
// open. Its number and the form.
export async function registerCreditRequest(page, { customer, names, surnames, initial, goods }) {
  await openItem(page, 'Solicitudes de créditos', 'Registro de solicitudes de créditos');
  const form = control(page, 'fsolicituddecredito');
  await form.waitFor();
  await idle(page);
  const ed = (name) => form.locator(`[data-name="framesolicituddecredito.${name}"]`);
  await ed('framenavegador1.btnnuevo').click();
  await idle(page);
  await ed('editcodigo_cliente').locator('input').fill(customer);
  await ed('datos.editclt_nombres').locator('input').fill(names);
  await ed('datos.editclt_apellidos').locator('input').fill(surnames);
  await ed('editmonto_inicial').locator('input').fill(String(initial));
  await ed('framenavegador1.btnguardar').click();
  assert.equal(await message(page), 'Solicitud de crédito grabada.');
  const scr = await ed('editclt_codigo').locator('input').inputValue();
  assert.match(scr, /^\d+$/);
  for (const [art, qty] of goods) {
    await ed('btnaddart').click();
    await idle(page);
    await ed('editart_codigo').locator('input').fill(art);
    await ed('editart_cantidad').locator('input').click();
    await idle(page);
    await ed('editart_cantidad').locator('input').fill(String(qty));
    await ed('btnmodart').click();
    await idle(page);
  }
  return { scr, form };
}

// Starts and approves from Autorizaciones > "Solicitudes de créditos" the
// request of that number, found by its customer's name; closes the monitor.
export async function approveCreditRequest(page, name, scr) {
  await openItem(page, 'Autorizaciones', 'Solicitudes de créditos');
  const monitor = control(page, 'fautorizacionsolicitudesdecreditos');
  await monitor.waitFor();
  await idle(page);
  await monitor.locator('[data-name="UniSpeedButton1"]').click();
  await idle(page);
  await monitor.locator('[data-name="gridtransacciones"] tbody tr', { hasText: name }).first().click();
  await idle(page);
  await monitor.locator('.tabs > .tab', { hasText: 'Datos de la solicitud de crédito' }).click();
  await idle(page);
  assert.equal(await monitor.locator('[data-name="framescr.editclt_codigo"] input').inputValue(), scr);
  for (const button of ['btniniciar', 'btnaprobar']) {
    await monitor.locator(`[data-name="${button}"]`).click();
    await idle(page);
    await monitor.locator('[data-name="frameproceso.btnAceptar"]').click();
    assert.equal(await message(page), 'proceso terminado');
  }
  await closeWindow(page, monitor);
}

// Closes a window by its title bar and waits until it is gone.
export async function closeWindow(page, form) {
  await form.locator('.win-close').first().click();
  await form.waitFor({ state: 'hidden' });
  await idle(page);
}

// Clicks "Grabar" of a document form, checks the answer and closes it; the
// number the form then shows.
export async function saveDocument(page, form, message = 'transaccion grabada correctamente') {
  await form.locator('[data-name="btngrabar"]').click();
  const dlg = page.locator('.dlg');
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), message);
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });
  return form.locator('[data-name="edittri_codigo"] input').inputValue();
}

// Clicks "Imprimir" of a document form (UniButton8 unless the form names its
// own) and checks that the preview serves a PDF.
export async function printDocument(page, form, button = 'UniButton8') {
  await form.locator(`[data-name="${button}"]`).click();
  const frame = control(page, 'urlframeimpresion').locator('iframe');
  await frame.waitFor();
  await page.waitForFunction(() => /_report_\d{6}_\d{6}(_\d+)?\.pdf$/.test(
    document.querySelector('[data-name="urlframeimpresion"] iframe')?.getAttribute('src') || ''));
  const res = await page.request.get(new URL(await frame.getAttribute('src'), page.url()).href);
  assert.equal(res.status(), 200);
  assert.equal((await res.body()).subarray(0, 5).toString(), '%PDF-');
}

// The text of the PDF the preview shows.
export async function previewText(page) {
  const src = await control(page, 'urlframeimpresion').locator('iframe').getAttribute('src');
  const res = await page.request.get(new URL(src, page.url()).href);
  const dir = mkdtempSync(join(tmpdir(), 'balemo-pdf-'));
  try {
    writeFileSync(join(dir, 'r.pdf'), await res.body());
    return execFileSync('pdftotext', ['-layout', join(dir, 'r.pdf'), '-']).toString();
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Closes the print preview by its title bar and waits until it is gone.
export async function closePreview(page) {
  const preview = control(page, 'fshowimpresion');
  await preview.locator('.win-close').click();
  await preview.waitFor({ state: 'detached' });
  await idle(page);
}

// Another balemo server, started with these words on its command line; its
// process and the address it prints once it listens.
export async function startServer(executable, args) {
  const server = spawn(executable, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  const url = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/http:\/\/[0-9.:]+/);
      if (m) resolve(m[0]);
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code}): ${out}`)));
  });
  return { server, url };
}

// A copy of the data folder under test in a new folder named from `prefix`:
// the databases through SQLite's own backup (its server may be writing), the
// configuration and the pictures.
export function copyDataFolder(prefix) {
  const data = process.env.BALEMO_APP_DATA;
  const copy = mkdtempSync(join(tmpdir(), prefix));
  for (const name of readdirSync(data).filter((n) => n.endsWith('.db')))
    execFileSync('sqlite3', [join(data, name), `.backup '${join(copy, name)}'`]);
  for (const dir of ['files', 'images']) cpSync(join(data, dir), join(copy, dir), { recursive: true });
  return copy;
}

// Runs fn on the demo company as a company without option groups of this
// program: the demo's own groups are set aside and put back afterwards, with
// whatever fn made in their place removed.
export async function withoutAccessGroups(fn) {
  const groups = "(select id_grupo_opciones from grupo_opciones where modulo = 'BMQLUN')";
  demoSql(`create table apartado_go as select * from grupo_opciones where modulo = 'BMQLUN';
    create table apartado_god as select * from grupo_opciones_detalle where id_grupo_opciones in ${groups};
    create table apartado_gou as select * from grupo_opciones_usuario where id_grupo_opciones in ${groups};`);
  const clear = `delete from grupo_opciones_usuario where id_grupo_opciones in ${groups};
    delete from grupo_opciones_detalle where id_grupo_opciones in ${groups};
    delete from grupo_opciones where modulo = 'BMQLUN';`;
  demoSql(clear);
  try {
    await fn();
  } finally {
    demoSql(`${clear}
      insert into grupo_opciones select * from apartado_go;
      insert into grupo_opciones_detalle select * from apartado_god;
      insert into grupo_opciones_usuario select * from apartado_gou;
      drop table apartado_go; drop table apartado_god; drop table apartado_gou;`);
  }
}
