// A month at the demo office, from the menu alone: the collection program's
// pending receipt, credit note and payment agreement authorised, and the
// receivables inquiry showing the hardware store's balance and late charge
// before and after its credit note, each figure worked out here from the
// demo's invoices. Runs on the embedded demo and, when the run has one, on
// the demo built on PostgreSQL.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  launch, control, idle, toMenu, openItem, startServer, companySql, money, message, approve, addLine, saveDocument,
  printDocument, closePreview, closeWindow, previewText, purchaseHeader, postInvoice, authoriseCashDocument,
  registerCreditRequest, approveCreditRequest,
} from '../lib.mjs';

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

const sql = (token, q) => companySql(token, q, folder);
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

// The days of the month the test counts from, as the forms take them.
const day = (n) => { const d = new Date(); d.setHours(12, 0, 0, 0); d.setDate(d.getDate() + n); return d; };
const dmy = (d) => `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
const hoy = day(0);
const ayer = day(-1);
const mesAtras = day(-30);
const iso = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
const sum = (values) => values.reduce((a, b) => a + b, 0);
// A text as a literal of a regular expression.
const re = (t) => t.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
// A line of the aging's summary: the customer and the amounts of its bands
// and balance, in order, whatever lies between.
const agingLine = (customer, amounts) => new RegExp(`${re(customer)}.*${amounts.map((v) => re(money(v))).join('\\s+')}\\s*$`, 'm');

// Signs the demo user in to the company of the token, at the office or at
// another location.
const signIn = (token, location = '') => toMenu(browser, 'Estadísticas', token, location, token === 'DEMO' ? url : undefined);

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

// Opens an item of Autorizaciones, approves the pending document of that
// type and number over every date, and closes the monitor.
async function approveItem(page, caption, formName, doc) {
  await openItem(page, 'Autorizaciones', caption);
  const form = control(page, formName);
  await form.waitFor();
  await idle(page);
  await approve(page, form, doc);
  // The list is searched again without a notice.
  assert.equal(await page.locator('.dlg').count(), 0);
  await closeWindow(page, form);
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
  await closeWindow(page, form);
  return out;
}

for (const [engine, token] of engines) {
  describe(`a month at the office on ${engine}`, () => {
    test('receipt, credit note and agreement authorised; the inquiry shows balance and late charge', async () => {
      const page = await signIn(token);

      assert.deepEqual(await summary(page, 'CL-3'), {
        vencido: money(cuota), mora: money(mora(token, cuota)), apagar: money(cuota + mora(token, cuota)),
        novencido: money(cuota),
      });

      // Juana Martínez's receipt of 5,000.00 on the catalogues' invoice.
      const antes = Number(sql(token, `select cxc_balance from transacciones_cxc
        where cia_codigo = '01' and tdo_codigo = 'FT' and cxc_codigo = 1 and pag_codigo = '02'`));
      await approveItem(page, 'Recibos de ingresos', 'fautorizacionrecibosdeingresos', { tdo: 'RI', numero: '1', tab: 'Datos del recibo de ingreso' });
      assert.equal(Number(sql(token, `select cxc_balance from transacciones_cxc
        where cia_codigo = '01' and tdo_codigo = 'FT' and cxc_codigo = 1 and pag_codigo = '02'`)), round2(antes - 5000));
      assert.equal(sql(token, `select cxc_estado || cxc_autorizada from transacciones_cxc
        where cia_codigo = '01' and tdo_codigo = 'RI' and cxc_codigo = 1`), 'AS');

      // The hardware store's credit note of 1,000.00 on its overdue instalment.
      await approveItem(page, 'Notas de créditos y débitos a clientes', 'fautorizacionncndclientes', { tdo: 'NC', numero: '1', tab: 'Datos de la transacción' });
      const vencido = cuota - notaCredito;
      assert.deepEqual(await summary(page, 'CL-3'), {
        vencido: money(vencido), mora: money(mora(token, vencido)), apagar: money(vencido + mora(token, vencido)),
        novencido: money(cuota),
      });

      // The agreement to pay the microwaves in three months.
      await approveItem(page, 'Acuerdos - reclasificación de cxc', 'fautorizacionacuerdosdepago', { tdo: 'AC', numero: '1', tab: 'Datos de la transacción' });
      assert.equal(sql(token, `select fcc_estado from facturas_cxc where cia_codigo = '01' and tdo_codigo = 'AC' and fcc_codigo = 1`), 'A');
      await page.close();
    });

    test('a purchase with the supplier\'s NCF is approved into the store\'s warehouse', async () => {
      // Four coffee tables at 4,000.00: 16,000.00 plus 18 % ITBIS, 2,880.00,
      // at the store, which keeps fiscal books.
      const stock = () => sql(token, `select ara_existencia || '|' || ara_costo_promedio from articulos_almacen
        where cia_codigo = '01' and alm_codigo = '03' and art_codigo = 'MES-C'`).split('|').map(Number);
      const [qty, cost] = stock();
      const page = await signIn(token, '02');
      await openItem(page, 'Compras', 'Compras');
      const compra = control(page, 'fcomprasavanzada');
      await compra.waitFor();
      await idle(page);
      const field = (name) => compra.locator(`[data-name="${name}"] input`).first();
      await purchaseHeader(page, compra, { supplier: 'SUP-1', reference: 'FD-5501', ncf: 'B0100000301' });
      assert.equal(await field('editalm_codigo').inputValue(), '03');
      await addLine(page, compra, 0, { art: 'MES-C', qty: 4, cost: 4000 });
      assert.equal(await field('editsubtotal').inputValue(), money(16000));
      assert.equal(await field('edititbis').inputValue(), money(2880));
      assert.equal(await field('edittotal').inputValue(), money(18880));
      const numero = await saveDocument(page, compra);
      await closeWindow(page, compra);
      await approveItem(page, 'Compras', 'fautorizaciontransaccionesinventario', { loc: '02', tdo: 'CO', numero, article: 'MES-C' });
      const [qtyAfter, costAfter] = stock();
      assert.equal(qtyAfter, qty + 4);
      assert.equal(round2(costAfter), round2((qty * cost + 4 * 4000) / (qty + 4)));
      assert.equal(sql(token, `select tri_ncf from transacciones_inv where cia_codigo = '01' and loc_codigo = '02'
        and tdo_codigo = 'CO' and tri_codigo = ${numero}`), '00000000B0100000301');
      await page.close();
    });

    test('the store\'s credit invoice of the point of sale is posted to the hardware store\'s account', async () => {
      // FT-202: 37,900.00 plus ITBIS 6,822.00, 44,722.00 on 30 days' credit.
      const owed = () => Number(sql(token, `select clt_balance from clientes where cia_codigo = '01' and clt_codigo = 'CL-3'`));
      const before = owed();
      const page = await signIn(token, '02');
      await postInvoice(page, { numero: '202', amount: money(44722), article: 'NEV-14' });
      assert.equal(sql(token, `select fac_estado from facturas where cia_codigo = '01' and loc_codigo = '02'
        and tdo_codigo = 'FT' and fac_codigo = 202`), 'A');
      assert.equal(Number(sql(token, `select sum(cxc_balance) from transacciones_cxc where cia_codigo = '01'
        and loc_codigo = '02' and tdo_codigo = 'FT' and cxc_codigo = 202`)), 44722);
      assert.equal(owed(), round2(before + 44722));
      await page.close();
    });

    test('the store\'s box is opened; a disbursement with NCF and a receipt attached is authorised and its voucher printed', async () => {
      const page = await signIn(token, '02');
      await openNested(page, ['Caja'], 'Apertura de caja');
      const box = control(page, 'fabrircaja');
      await box.waitFor();
      await idle(page);
      await box.locator('[data-name="dbldivision"] select').selectOption('01');
      await idle(page);
      await box.locator('[data-name="dbllocalidad"] select').selectOption('02');
      await idle(page);
      await box.locator('[data-name="dblcaja"] select').selectOption('01');
      await idle(page);
      await box.locator('[data-name="UniButton1"]').click();
      await idle(page);
      await box.locator('[data-name="frameaceptar.btnAceptar"]').click();
      assert.equal(await message(page), 'Caja abierta');
      assert.equal(sql(token, `select caj_estado from caja where cia_codigo = '01' and loc_codigo = '02' and caj_codigo = '01'`), 'A');
      await closeWindow(page, box);

      // Cleaning of the store: 1,000.00 plus 18 % ITBIS, 1,180.00 paid from the box.
      await openItem(page, 'Recibos y desembolsos', 'Desembolsos');
      const form = control(page, 'fdesembolsosotrosingresos');
      await form.waitFor();
      await idle(page);
      const c = (name) => form.locator(`[data-name="${name}"]`);
      await c('dbltipo').locator('select').selectOption('DE');
      await idle(page);
      await c('editcaj_codigo').locator('input').fill('01');
      await c('editcaj_codigo').locator('input').press('Tab');
      await idle(page);
      await c('editdec_beneficiario').locator('input').fill('Limpiezas del Cibao, S.R.L.');
      await c('editrnc').locator('input').fill('130000002');
      await c('editrnc').locator('input').press('Tab');
      await idle(page);
      await c('editdec_ncf').locator('input').fill('B0100000777');
      await c('editdec_ncf').locator('input').press('Tab');
      await idle(page);
      await c('dblccg').locator('select').selectOption('ADM');
      await idle(page);
      await c('dblconcepto').locator('select').selectOption('CB');
      await idle(page);
      await c('editdec_concepto').locator('textarea').fill('Limpieza de la tienda');
      await c('editsubtotal').locator('input').fill('1000');
      await c('editsubtotal').locator('input').press('Tab');
      await idle(page);
      await c('editItbis').locator('input').fill('180');
      await c('editItbis').locator('input').press('Tab');
      await idle(page);
      assert.equal(await c('editdec_monto').locator('input').inputValue(), money(1180));
      await c('btngrabar').click();
      assert.equal(await message(page), 'trs grabada');
      const numero = await c('editdec_codigo').locator('input').inputValue();
      assert.match(numero, /^\d+$/);
      const stored = () => sql(token, `select dec_estado || '|' || dec_ncf || '|' || dec_monto from desembolsos_caja
        where cia_codigo = '01' and loc_codigo = '02' and tdo_codigo = 'DE' and dec_codigo = ${numero}`).split('|');
      assert.deepEqual(stored().slice(0, 2), ['P', '00000000B0100000777']);
      assert.equal(Number(stored()[2]), 1180);

      await c('btnadjunto').click();
      await idle(page);
      const dir = mkdtempSync(join(tmpdir(), 'balemo-mes-adjunto-'));
      const file = join(dir, 'factura limpieza.pdf');
      writeFileSync(file, '%PDF-1.4 limpieza\n');
      await c('ufupload').locator('input[type=file]').setInputFiles(file);
      await idle(page);
      await c('UniDBGrid1').locator('tbody tr', { hasText: 'factura limpieza.pdf' }).waitFor();
      rmSync(dir, { recursive: true, force: true });
      await c('UniButton1').click();
      await idle(page);
      await printDocument(page, form, 'btnimprimir');
      const voucher = await previewText(page);
      assert.match(voucher, /Limpiezas del Cibao/);
      assert.match(voucher, /1,180\.00/);
      await closePreview(page);
      await closeWindow(page, form);

      assert.equal(await authoriseCashDocument(page, 'Limpiezas del Cibao'), 'proceso terminado');
      assert.equal(stored()[0], 'A');
      await page.close();
    });

    test('a credit request of Juana Martínez is registered and approved', async () => {
      const page = await signIn(token);
      // A sofa and two fans.
      const { scr, form } = await registerCreditRequest(page, {
        customer: 'CL-1', names: 'Juana', surnames: 'Martínez', initial: 2000, goods: [['SOF-2', 1], ['ABA-16', 2]],
      });
      // At their prices, 18,000.00 and 2 x 1,900.00, the credit asked for.
      const lines = sql(token, `select art_codigo || '|' || art_cantidad || '|' || art_total from solicitud_credito_articulo
        where clt_codigo = '${scr}' order by art_codigo`).split('\n').map((l) => l.split('|'));
      assert.deepEqual(lines.map(([art, qty, total]) => [art, Number(qty), Number(total)]), [['ABA-16', 2, 3800], ['SOF-2', 1, 18000]]);
      assert.equal(Number(sql(token, `select clt_limite_credito from solicitud_credito where clt_codigo = '${scr}'`)), 21800);
      await closeWindow(page, form);

      await approveCreditRequest(page, 'Juana', scr);
      assert.equal(sql(token, `select clt_estado || clt_iniciada from solicitud_credito where clt_codigo = '${scr}'`), 'AS');
      await page.close();
    });

    test('the receivables are closed yesterday, and the aging of that day reads what the closing froze', async () => {
      const page = await signIn(token);
      await openNested(page, ['Cuentas por cobrar'], 'Cierre de cuentas por cobrar');
      const form = control(page, 'fcierredecuentasporcobrar');
      await form.waitFor();
      await idle(page);
      await form.locator('[data-name="dbldivision"] select').selectOption('01');
      await idle(page);
      await form.locator('[data-name="dtpfecha"] input[type=text]').fill(dmy(ayer));
      await form.locator('[data-name="btncerrar"]').click();
      await idle(page);
      await form.locator('[data-name="frameaceptar.btnAceptar"]').click();
      assert.match(await message(page), /^proceso terminado/i);
      await closeWindow(page, form);
      // The open instalments of the office's credit invoices up to
      // yesterday: the catalogues' second, the sofa's two, the microwaves' two.
      assert.equal(sql(token, `select count(*) from transacciones_cxc_historico where cia_codigo = '01'
        and fecha_cierre = '${iso(ayer)}'`), '5');

      await openNested(page, ['Cuentas por cobrar', 'Reportes'], 'Antiguedad de saldos');
      const aging = control(page, 'fr_antiguedadsaldoscxc');
      await aging.waitFor();
      await idle(page);
      await aging.locator('[data-name="dtpfecha"] input[type=text]').fill(dmy(ayer));
      await printDocument(page, aging, 'UniButton1');
      // Yesterday, before today's receipt, note and agreement: the hardware
      // store's sofa in two instalments, the first 14 days overdue; Juana
      // Martínez's microwaves likewise (9 days overdue) and the catalogues'
      // second instalment, due since March.
      const text = await previewText(page);
      assert.match(text, /Histórico/);
      const cuotaMicro = 6136;
      const catalogo = 12500;
      assert.match(text, agingLine('CL-3', [cuota, cuota, 0, 0, 0, 2 * cuota]));
      assert.match(text, agingLine('CL-1', [cuotaMicro, cuotaMicro, 0, 0, catalogo, 2 * cuotaMicro + catalogo]));
      assert.match(text, agingLine('', [cuota + cuotaMicro, cuota + cuotaMicro, 0, 0, catalogo,
        2 * cuota + 2 * cuotaMicro + catalogo]));
      await closePreview(page);
      await page.close();
    });

    test('the month\'s sales: statistics, the dashboard chart and the comparative', async () => {
      const page = await signIn(token);
      await openItem(page, 'Estadísticas', 'Ventas');
      const stats = control(page, 'fconsultaestadisticasdeventas');
      await stats.waitFor();
      await idle(page);
      const f = (name) => stats.locator(`[data-name="fframeestadisticasventas1.${name}"]`);
      await f('dtpinicio').locator('input[type=text]').fill(dmy(mesAtras));
      await f('dtpfin').locator('input[type=text]').fill(dmy(hoy));
      await f('UniButton2').click();
      await idle(page);
      // The month's four authorised sales of both locations: subtotal,
      // ITBIS, net, cost, net less cost and that over the cost.
      const sales = [[18000, 3240, 12000], [10400, 1872, 7600], [3800, 684, 2400], [37900, 6822, 27680]];
      const subtotal = sum(sales.map((v) => v[0]));
      const itbis = sum(sales.map((v) => v[1]));
      const costo = sum(sales.map((v) => v[2]));
      const cells = (await f('gridventas').locator('tbody tr').first().locator('td').allTextContents()).map((t) => t.trim());
      assert.deepEqual(cells.slice(-6), [money(subtotal), money(itbis), money(subtotal + itbis), money(costo),
        money(subtotal + itbis - costo), money(round2(((subtotal + itbis - costo) / costo) * 100))]);
      await f('UniButton1').click();
      await stats.waitFor({ state: 'hidden' });
      await idle(page);

      await openItem(page, 'Estadísticas', 'Comparativo de ventas');
      const form = control(page, 'fcomparativoventas');
      await form.waitFor();
      await idle(page);
      await form.locator('[data-name="dtpinicio"] input[type=text]').fill(dmy(mesAtras));
      await form.locator('[data-name="dtpfin"] input[type=text]').fill(dmy(hoy));
      await form.locator('[data-name="cbanoanterior"] input').check();
      await form.locator('[data-name="UniButton1"]').click();
      await idle(page);
      await form.locator('.tabs > .tab', { hasText: 'TIPO DE VENTA' }).click();
      await idle(page);
      // Against the same days a year earlier, when nothing was sold: this
      // year, last year and the difference of each kind of sale, net.
      const grid = form.locator('[data-name="ptCV"]');
      const total = async (kind) => (await grid.locator('tbody tr', { hasText: kind }).locator('td').allTextContents()).slice(-3);
      const whole = (v) => v.toLocaleString('en-US');
      const credito = 21240 + 12272 + 44722;
      const contado = 4484;
      assert.deepEqual(await total('CREDITO'), [whole(credito), '0', whole(credito)]);
      assert.deepEqual(await total('CONTADO'), [whole(contado), '0', whole(contado)]);
      assert.deepEqual(await total('Total general'), [whole(credito + contado), '0', whole(credito + contado)]);
      await closeWindow(page, form);

      // The dashboard's chart of the month so far: one division, both
      // locations, the net of the sales dated this month.
      await control(page, 'lblgrafica').click();
      const popup = control(page, 'pnlpopup');
      await popup.waitFor({ state: 'visible' });
      await control(page, 'rgpopup').getByRole('radio', { name: 'Ventas' }).check();
      await control(page, 'dtpfecha').locator('input[type=text]').fill(dmy(hoy));
      await control(page, 'UniBitBtn1').click();
      await popup.waitFor({ state: 'hidden' });
      const chart = control(page, 'charGrafica');
      await chart.locator('svg rect.chart-bar').first().waitFor();
      await idle(page);
      const delMes = [[day(-25), 21240], [day(-20), 12272], [hoy, 4484], [hoy, 44722]]
        .filter(([d]) => d.getMonth() === hoy.getMonth()).map(([, v]) => v);
      const primero = new Date(hoy.getFullYear(), hoy.getMonth(), 1);
      assert.equal(await chart.locator('svg .chart-title').textContent(), `Ventas   [ ${dmy(primero)}  al  ${dmy(hoy)} ]`);
      assert.deepEqual(await chart.locator('svg .chart-value').allTextContents(), [money(sum(delMes))]);
      await page.close();
    });

    test('the reports of the month: collectors\' receipts, commissions and the income statement', async () => {
      const page = await signIn(token);
      await openNested(page, ['Cuentas por cobrar', 'Reportes'], 'Recibos de cobradores');
      const recibos = control(page, 'fr_recibosdecobradores');
      await recibos.waitFor();
      await idle(page);
      await recibos.locator('[data-name="frafiltrotrs.dtpinicio"] input[type=text]').fill(dmy(mesAtras));
      await recibos.locator('[data-name="frafiltrotrs.dtpfin"] input[type=text]').fill(dmy(hoy));
      await printDocument(page, recibos, 'frafiltrotrs.UniButton1');
      // Marta Peralta's receipt of ten days ago: 3,000.00 of the sofa's first instalment.
      const receipts = await previewText(page);
      assert.match(receipts, /COBRADOR:\s+C02\s+Marta Peralta/);
      assert.match(receipts, /CL-3\s+Ferretería Los Pinos, S\.R\.L\.\s+FT\s+2\s+01\s+3,000\.00/);
      assert.match(receipts, /TOTAL GENERAL:\s+3,000\.00/);
      await closePreview(page);
      await closeWindow(page, recibos);

      await openNested(page, ['Ventas y devoluciones', 'Reportes'], 'Comisión por ventas');
      const comision = control(page, 'fr_comisionporventas');
      await comision.waitFor();
      await idle(page);
      await comision.locator('[data-name="frafiltro.dtpinicio"] input[type=text]').fill(dmy(mesAtras));
      await comision.locator('[data-name="frafiltro.dtpfin"] input[type=text]').fill(dmy(hoy));
      await printDocument(page, comision, 'frafiltro.UniButton1');
      // Before ITBIS, 3 % of the credit sales (the sofa, the microwaves and
      // today's FT-202) and 2 % of the store's cash sale, less 3 % of the
      // month's credit notes, before ITBIS too: the hardware store's
      // 1,000.00 on the sofa (18,000.00 of its 21,240.00) and the note that
      // moved the microwaves' balance (12,272.00 with ITBIS, 10,400.00
      // without) into the payment agreement.
      const credito = [18000, 10400, 37900];
      const contado = [3800];
      const notas = [(notaCredito * 18000) / 21240, (2 * 6136 * 10400) / 12272];
      const venta = sum(credito) + sum(contado);
      const ganada = round2(sum(credito.map((v) => v * 0.03)) + sum(contado.map((v) => v * 0.02)));
      const descontada = round2(sum(notas) * 0.03);
      const commissions = await previewText(page);
      assert.match(commissions, new RegExp(`VENTA\\s+${re(money(venta))}\\s+${re(money(ganada))}`));
      assert.match(commissions, new RegExp(`NOTAS DE CREDITOS\\s+${re(money(sum(notas)))}\\s+${re(money(descontada))}`));
      assert.match(commissions, new RegExp(`TOTAL\\s+${re(money(venta - sum(notas)))}\\s+${re(money(round2(ganada - descontada)))}`));
      await closePreview(page);
      await closeWindow(page, comision);

      await openNested(page, ['Estadísticas', 'Reportes contables'], 'Reportes preconfigurados');
      const estado = control(page, 'freportescontables');
      await estado.waitFor();
      await idle(page);
      await estado.locator('[data-name="dtpinicio"] input[type=text]').fill(dmy(mesAtras));
      await estado.locator('[data-name="dtpfin"] input[type=text]').fill(dmy(hoy));
      await estado.locator('[data-name="dblcompania"] select').selectOption('01');
      await idle(page);
      await estado.locator('[data-name="dblreporte"] select').selectOption('1');
      await idle(page);
      await estado.locator('[data-name="btnok"]').click();
      await idle(page);
      // The month's accounting: the sofa, the microwaves and the store's cash
      // sale (sales and their cost), the messenger's 600.00 and today's
      // cleaning of 1,180.00 charged to collection expenses; nothing a year
      // earlier, so each line varies by 100 %.
      const ventas = 18000 + 10400 + 3800;
      const costo = 12000 + 7600 + 2400;
      const gastos = 600 + 1180;
      const line = (label, v) => [label, money(v), money(0), v ? '100.00' : '0.00'];
      const lines = [];
      for (const tr of await estado.locator('[data-name="dbgrid"] tbody tr').all()) lines.push(await tr.locator('td').allTextContents());
      assert.deepEqual(lines.slice(1), [
        line('Ventas de mercancía', ventas), line('Otros ingresos', 0), line('Costo de ventas', costo),
        line('Margen bruto', ventas - costo), line('Gastos', gastos), line('Resultado del período', ventas - costo - gastos),
      ]);
      await page.close();
    });
  });
}
