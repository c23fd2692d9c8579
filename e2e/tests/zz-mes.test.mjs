// A month at the demo office, from the menu alone: the collection program's
// pending receipt, credit note and payment agreement authorised, and the
// receivables inquiry showing the hardware store's balance and late charge
// before and after its credit note, each figure worked out here from the
// demo's invoices. Runs on the embedded demo and, when the run has one, on
// the demo built on PostgreSQL.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, control, idle, toMenu, openItem, startServer } from '../lib.mjs';

// The embedded demo runs on a data folder of its own, made by a first run:
// the month starts where a newcomer starts, whatever the other tests of the
// shared folder did to its demo.
const ROOT = fileURLToPath(new URL('../..', import.meta.url));
const BALEMO = process.env.BALEMO_APP || join(ROOT, 'build/src/app/balemo');
let folder;
let server;
let url;

const engines = [['SQLite', 'DEMO']];
if (process.env.BALEMO_APP_PG_TOKEN) engines.push(['PostgreSQL', process.env.BALEMO_APP_PG_TOKEN]);

function sql(token, q) {
  if (token === 'DEMO') return execFileSync('sqlite3', [join(folder, 'empresa_demo.db'), q]).toString().trim();
  return execFileSync('psql', ['-At', '-v', 'ON_ERROR_STOP=1', '-h', process.env.BALEMO_TEST_PG_HOST,
    '-p', process.env.BALEMO_TEST_PG_PORT || '5432', '-U', process.env.BALEMO_APP_PG_USER,
    '-d', process.env.BALEMO_APP_PG_DATABASE, '-c', q]).toString().trim();
}

const money = (v) => v.toLocaleString('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 });
const round2 = (v) => Math.round(v * 100) / 100;

// The demo's hardware store (CL-3): its sofa of 21,240.00 in two instalments
// of 10,620.00, the first fifteen days overdue. Late charges as the company's
// parameters set them (the demo's 5 % after five days of grace).
const cuota = 10620;
const atraso = 15;
function mora(token, vencido) {
  const [tasa, gracia] = sql(token, `select par_cargos || '|' || par_cargos_gracia from parametros_cxc
    where cia_codigo = '01'`).split('|').map(Number);
  return atraso > gracia ? round2((vencido * tasa) / 100) : 0;
}
const notaCredito = 1000;

let browser;
before(async () => {
  browser = await launch();
  folder = mkdtempSync(join(tmpdir(), 'balemo-mes-'));
  ({ server, url } = await startServer(BALEMO, ['--data', folder, '--root', ROOT, '--port', '0']));
});
after(async () => {
  if (server) server.kill();
  await browser.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// Answers the message box and returns its text.
async function message(page) {
  const dlg = page.locator('.dlg').first();
  await dlg.waitFor();
  const text = await dlg.locator('.dlg-text').textContent();
  await dlg.getByRole('button').first().click();
  await dlg.waitFor({ state: 'detached' });
  await idle(page);
  return text;
}

// Opens an item of Autorizaciones, finds the pending document of that type
// over every date and approves it; the monitor is closed after.
async function approve(page, caption, formName, tdo, tab) {
  await openItem(page, 'Autorizaciones', caption);
  const form = control(page, formName);
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="dtpinicio"] input[type=text]').fill('01/01/2000');
  await form.locator('[data-name="dtpfin"] input[type=text]').fill('31/12/2099');
  await form.locator('[data-name="UniSpeedButton1"]').click();
  await idle(page);
  await form.locator('[data-name="gridtransacciones"] tbody tr', { hasText: tdo }).first().click();
  await idle(page);
  await form.locator('.tabs > .tab', { hasText: tab }).click();
  await idle(page);
  await form.locator('[data-name="btnaprobar"]').click();
  await idle(page);
  await form.locator('[data-name="frameproceso.btnAceptar"]').click();
  assert.match(await message(page), /^proceso terminado/i);
  // The list is searched again without a notice.
  assert.equal(await page.locator('.dlg').count(), 0);
  await form.locator('.win-close').click();
  await form.waitFor({ state: 'hidden' });
  await idle(page);
}

// Opens an item under a path of branches, unfolding each that is folded.
async function openNested(page, branches, item) {
  let scope = control(page, 'TreeViewmenu');
  for (const b of branches) {
    const li = scope.locator(`xpath=.//li[div[contains(@class, "tree-row")]//b[normalize-space() = "${b}"]]`).first();
    const row = li.locator('xpath=./div[contains(@class, "tree-row")]');
    const child = li.locator('xpath=./ul');
    if (!(await child.count()) || !(await child.first().isVisible())) await row.click();
    scope = li;
  }
  await scope.locator('.tree-text:not(:has(b))', { hasText: new RegExp(`^${item}$`) }).first().click();
}

// The inquiry's summary of a customer: due, late charge, to pay, not yet due.
async function summary(page, customer) {
  await openNested(page, ['Cuentas por cobrar', 'Consultas'], 'Cuentas por cobrar');
  const form = control(page, 'fconsultacuentasporcobrar');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="editcodigocliente"] input').fill(customer);
  await form.locator('[data-name="btnbuscar"]').click();
  await idle(page);
  await form.locator('[data-name="gridclientes"] tbody tr', { hasText: customer }).click();
  await idle(page);
  const value = (name) => form.locator(`[data-name="${name}"] input`).inputValue();
  const out = {
    vencido: await value('editmontovencido'), mora: await value('editmora'),
    apagar: await value('editmontoapagar'), novencido: await value('editmontonovencido'),
  };
  await form.locator('.win-close').click();
  await form.waitFor({ state: 'hidden' });
  await idle(page);
  return out;
}

for (const [engine, token] of engines) {
  describe(`a month at the office on ${engine}`, () => {
    test('receipt, credit note and agreement authorised; the inquiry shows balance and late charge', async () => {
      const page = await toMenu(browser, 'Estadísticas', token, '', token === 'DEMO' ? url : undefined);

      assert.deepEqual(await summary(page, 'CL-3'), {
        vencido: money(cuota), mora: money(mora(token, cuota)), apagar: money(cuota + mora(token, cuota)),
        novencido: money(cuota),
      });

      // Juana Martínez's receipt of 5,000.00 on the catalogues' invoice.
      const antes = Number(sql(token, `select cxc_balance from transacciones_cxc
        where cia_codigo = '01' and tdo_codigo = 'FT' and cxc_codigo = 1 and pag_codigo = '02'`));
      await approve(page, 'Recibos de ingresos', 'fautorizacionrecibosdeingresos', 'RI', 'Datos del recibo de ingreso');
      assert.equal(Number(sql(token, `select cxc_balance from transacciones_cxc
        where cia_codigo = '01' and tdo_codigo = 'FT' and cxc_codigo = 1 and pag_codigo = '02'`)), round2(antes - 5000));
      assert.equal(sql(token, `select cxc_estado || cxc_autorizada from transacciones_cxc
        where cia_codigo = '01' and tdo_codigo = 'RI' and cxc_codigo = 1`), 'AS');

      // The hardware store's credit note of 1,000.00 on its overdue instalment.
      await approve(page, 'Notas de créditos y débitos a clientes', 'fautorizacionncndclientes', 'NC', 'Datos de la transacción');
      const vencido = cuota - notaCredito;
      assert.deepEqual(await summary(page, 'CL-3'), {
        vencido: money(vencido), mora: money(mora(token, vencido)), apagar: money(vencido + mora(token, vencido)),
        novencido: money(cuota),
      });

      // The agreement to pay the microwaves in three months.
      await approve(page, 'Acuerdos - reclasificación de cxc', 'fautorizacionacuerdosdepago', 'AC', 'Datos de la transacción');
      assert.equal(sql(token, `select fcc_estado from facturas_cxc where cia_codigo = '01' and tdo_codigo = 'AC' and fcc_codigo = 1`), 'A');
      await page.close();
    });
  });
}
