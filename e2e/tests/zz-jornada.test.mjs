// A working day at the demo store, from the menu alone: a new supplier and
// article, a purchase with the supplier's fiscal receipt approved into stock,
// a transfer to the office and its entry, an exit, a count, a price change, an
// order received as a purchase, part of that purchase returned, and a pending
// invoice of the point-of-sale program posted and then reversed. Every figure
// on screen is checked against the arithmetic worked out here. Runs on the
// embedded demo and, when the run has one, on the demo built on PostgreSQL.
// The file runs last: the other files leave the demo's parameters as they
// found them, and its own supplier and article keep it clear of their rows.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, gridCell as cell, saveDocument, message, row, approve, addLine, money,
  purchaseHeader, postInvoice, APP } from '../lib.mjs';

const engines = [['SQLite', 'DEMO', 'J1']];
if (process.env.BALEMO_APP_PG_TOKEN) engines.push(['PostgreSQL', process.env.BALEMO_APP_PG_TOKEN, 'J2']);

// Signs the demo user in with the token at the store, location 02.
async function toStore(browser, token) {
  await browser.context.clearCookies();
  const page = await browser.context.newPage();
  await page.goto(APP + '/');
  const input = (name) => control(page, name).locator('input');
  await input('edittoken').waitFor();
  await input('edittoken').fill(token);
  await control(page, 'btntoken').click();
  await input('editusuario').waitFor({ state: 'visible' });
  await input('editusuario').fill('DEMO');
  await input('editpassword').fill('demo');
  await control(page, 'UniButton1').click();
  await control(page, 'dblcompania').locator('select').waitFor();
  await idle(page);
  await control(page, 'dbllocalidad').locator('select').selectOption('02');
  await idle(page);
  await control(page, 'btnaceptar').click();
  await control(page, 'dblcompania').waitFor({ state: 'detached' });
  await page.locator('.tree-text b', { hasText: 'Estadísticas' }).waitFor();
  await idle(page);
  assert.match(await control(page, 'lblCompania').textContent(), /Tienda Santiago/);
  return page;
}

// Opens a menu item by its group and caption: the item is a row without children.
async function openMenu(page, group, caption) {
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: new RegExp(`^${group}$`) }) }).first().click();
  await page.locator('.tree-row:not(.parent) .tree-text:visible', { hasText: new RegExp(`^${caption}$`) }).first().click();
}

async function openInventory(page, group, caption) {
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Inventario$/ }) }).first().click();
  await openMenu(page, group, caption);
}

// Approves a document from an item of Autorizaciones, in a session of its own.
async function approveFromMenu(browser, token, caption, formName, doc) {
  const page = await toStore(browser, token);
  await openMenu(page, 'Autorizaciones', caption);
  const mon = control(page, formName);
  await mon.waitFor();
  await idle(page);
  await approve(page, mon, doc);
  await page.close();
}

for (const [engine, token, tag] of engines) {
  describe(`a working day at the demo store on ${engine}`, { concurrency: false }, () => {
    let browser;
    const day = { supplier: `${tag}SUP`, article: '', description: `Olla arrocera ${engine}` };
    before(async () => { browser = await launch(); });
    after(async () => { await browser.close(); });

    test('a supplier that charges ITBIS and an article with its price are created', async () => {
      const page = await toStore(browser, token);
      await openMenu(page, 'Suplidores', 'Definición de suplidores');
      const sup = control(page, 'fsuplidores');
      await sup.waitFor();
      await idle(page);
      await sup.locator('[data-name="framenavegador1.btnnuevo"]').click();
      await idle(page);
      const box = (name) => sup.locator(`[data-name="${name}"] input`).first();
      await box('editcodigo').fill(day.supplier);
      await box('editnombre').fill(`Importadora ${engine}, S.R.L.`);
      await box('editrnc').fill('131000009');
      // It charges ITBIS on top of its prices and issues fiscal receipts.
      assert.equal(await box('chkitbis').isChecked(), true);
      await box('chktransparentar').uncheck();
      assert.equal(await box('chkncf').isChecked(), true);
      await sup.locator('[data-name="framenavegador1.btnguardar"]').click();
      await idle(page);
      assert.equal(await page.locator('.dlg').count(), 0, await page.locator('.dlg').allTextContents().then((t) => t.join(' / ')));
      await sup.locator('.win-close').first().click();
      await idle(page);

      await openInventory(page, 'Definición', 'Productos y servicios');
      const art = control(page, 'farticulos');
      await art.waitFor();
      await idle(page);
      await art.locator('[data-name="framenavegador1.btnnuevo"]').click();
      await idle(page);
      const pick = async (button, frame, text) => {
        await art.locator(`[data-name="${button}"]`).click();
        await idle(page);
        await art.locator(`[data-name="${frame}.UniDBGrid1"] tbody tr`, { hasText: text }).first().dblclick();
        await idle(page);
      };
      await pick('btnunidad', 'frameunm', 'Unidad');
      await pick('btnlinea', 'framelineas', 'Electrodomésticos');
      await pick('btnsublinea', 'framesublinea', 'Estufas');
      await pick('btnmarca', 'framemarca', 'Genérica');
      await art.locator('[data-name="editdescripcion"] input').fill(day.description);
      await art.locator('[data-name="editprecio"] input').fill('1000');
      await art.locator('[data-name="editprecio"] input').press('Tab');
      await idle(page);
      assert.equal(await art.locator('[data-name="edititbis"] input').inputValue(), '18.00');
      await art.locator('[data-name="framenavegador1.btnguardar"]').click();
      await idle(page);
      assert.equal(await page.locator('.dlg').count(), 0, await page.locator('.dlg').allTextContents().then((t) => t.join(' / ')));
      day.article = await art.locator('[data-name="dbCodigo"] input').inputValue();
      assert.match(day.article, /\S/);
      await page.close();
    });

    test('a purchase with the supplier\'s NCF is approved: stock and average cost in "Existencia"', async () => {
      // 10 at 600.00: 6,000.00 plus 18 % ITBIS 1,080.00, 7,080.00 owed.
      const page = await toStore(browser, token);
      await openMenu(page, 'Compras', 'Compras');
      const compra = control(page, 'fcomprasavanzada');
      await compra.waitFor();
      await idle(page);
      const field = (name) => compra.locator(`[data-name="${name}"] input`).first();
      await purchaseHeader(page, compra, { supplier: day.supplier, reference: `F-${tag}-1`, ncf: 'B0100000123' });
      assert.equal(await field('editsuplidor').inputValue(), `Importadora ${engine}, S.R.L.`);
      assert.equal(await field('editalm_codigo').inputValue(), '03');
      await addLine(page, compra, 0, { art: day.article, qty: 10, cost: 600 });
      assert.equal(await field('editsubtotal').inputValue(), money(6000));
      assert.equal(await field('edititbis').inputValue(), money(1080));
      assert.equal(await field('edittotal').inputValue(), money(7080));
      day.compra = await saveDocument(page, compra);
      assert.match(day.compra, /^\d+$/);
      await page.close();
      await approveFromMenu(browser, token, 'Compras', 'fautorizaciontransaccionesinventario',
        { loc: '02', tdo: 'CO', numero: day.compra, article: day.article });
      await expectStock(browser, token, day.description, { '03': [10, 600] });
    });

    test('four go to the office by transfer; the transfer and its entry there are approved', async () => {
      const page = await toStore(browser, token);
      await openInventory(page, 'Procesos', 'Transferencias de inventario');
      const form = control(page, 'ftransferenciadeinventario');
      await form.waitFor();
      await idle(page);
      const select = (name) => form.locator(`[data-name="${name}"] select`);
      assert.equal(await select('dbllocalidad').inputValue(), '02');
      assert.equal(await form.locator('[data-name="editalm_codigo"] input').inputValue(), '03');
      await select('dbltipo').selectOption({ label: 'Transferencia entre almacenes (TI)' });
      await idle(page);
      await select('dbllocalidaddestino').selectOption({ value: '01' });
      await idle(page);
      await select('dblalmacendestino').selectOption({ value: '01' });
      await idle(page);
      await select('dbltransporte').selectOption({ value: 'CAM1' });
      await idle(page);
      await select('dblchofer').selectOption({ value: 'CH1' });
      await idle(page);
      await addLine(page, form, 0, { art: day.article, qty: 4 });
      // Four at the average cost of 600.00.
      assert.equal(await form.locator('[data-name="edittotal"] input').inputValue(), money(2400));
      day.transferencia = await saveDocument(page, form);
      await page.close();
      await approveFromMenu(browser, token, 'Transferencias de inventarios', 'fautorizaciontransaccionesinventario',
        { loc: '02', tdo: 'TI', numero: day.transferencia, article: day.article });
      // Its posting left a pending entry of the office's transfer entry type.
      await approveFromMenu(browser, token, 'Transferencias de inventarios', 'fautorizaciontransaccionesinventario',
        { loc: '01', tdo: 'ET', article: day.article });
      await expectStock(browser, token, day.description, { '03': [6, 600], '01': [4, 600] });
    });

    test('one leaves the store by an exit adjustment, approved', async () => {
      const page = await toStore(browser, token);
      await openInventory(page, 'Procesos', 'Salidas de productos');
      const form = control(page, 'fajustesdeinventario');
      await form.waitFor();
      await idle(page);
      await form.locator('[data-name="dbltipo"] select').selectOption({ label: 'Salida por ajuste (SA)' });
      await idle(page);
      await form.locator('[data-name="dblconceptodc"] select').selectOption({ label: 'Ajuste de inventario (AJ)' });
      await idle(page);
      assert.equal(await form.locator('[data-name="editalm_codigo"] input').inputValue(), '03');
      await addLine(page, form, 0, { art: day.article, qty: 1 });
      assert.equal(await form.locator('[data-name="edittotal"] input').inputValue(), money(600));
      day.salida = await saveDocument(page, form);
      await page.close();
      await approveFromMenu(browser, token, 'Salidas de productos', 'fautorizaciontransaccionesinventario',
        { loc: '02', tdo: 'SA', numero: day.salida, article: day.article });
      await expectStock(browser, token, day.description, { '03': [5, 600] });
    });

    test('a count of four at the store is approved and takes the fifth out', async () => {
      const page = await toStore(browser, token);
      await openInventory(page, 'Procesos', 'Inventario físico');
      const form = control(page, 'fconteofisico');
      await form.waitFor();
      await idle(page);
      const input = (name) => form.locator(`[data-name="${name}"] input`);
      if ((await input('editalm_codigo').inputValue()) !== '03') {
        await form.locator('[data-name="UniButton3"]').click();
        await idle(page);
        await row(form.locator('[data-name="framealmacen"]'), '03').click();
        await form.locator('[data-name="framealmacen.unibutton2"]').click();
        await idle(page);
      }
      assert.equal(await input('editalm_codigo').inputValue(), '03');
      await addLine(page, form, 0, { art: day.article, qty: 4 });
      await form.locator('[data-name="btngrabar"]').click();
      assert.equal(await message(page), 'conteo grabado correctamente');
      const numero = await input('edittri_codigo').inputValue();
      assert.match(numero, /^\d+$/);
      await page.close();

      const sup = await toStore(browser, token);
      await openMenu(sup, 'Autorizaciones', 'Inventario físico');
      const monitor = control(sup, 'fautorizacioninventariofisico');
      await monitor.waitFor();
      await idle(sup);
      await monitor.locator('[data-name="dbllocalidad"] select').selectOption('02');
      await idle(sup);
      await monitor.locator('[data-name="dblalmacen"] select').selectOption('03');
      await idle(sup);
      await approve(sup, monitor, { tdo: '', numero, article: day.article });
      await sup.close();
      await expectStock(browser, token, day.description, { '03': [4, 600] });
    });

    test('its sale price goes up 10 % with "Cambio de precios"', async () => {
      // The purchase priced it from its cost: 600.00 plus the 18 % cost
      // markup and the sub-line's 25 % margin, 885.00; 10 % more is 973.50.
      const { page: before, art: shown } = await openArticle(browser, token, day.description);
      assert.equal(await shown.locator('[data-name="editprecio"] input').inputValue(), money(600 * 1.18 * 1.25));
      await before.close();
      const page = await toStore(browser, token);
      await openInventory(page, 'Procesos', 'Cambio de precios');
      const form = control(page, 'fajustedeprecios');
      await form.waitFor();
      await idle(page);
      await form.locator('[data-name="framealmacen.UniDBGrid1"] tbody tr', { hasText: 'Almacén Tienda Santiago' }).click();
      await idle(page);
      await form.locator('[data-name="framealmacen.unibutton2"]').click();
      await idle(page);
      await form.locator('[data-name="sgAlmacen"] td', { hasText: 'Almacén Tienda Santiago' }).waitFor();
      const input = (name) => form.locator(`[data-name="${name}"] input`);
      await input('editart_codigo').fill(day.article);
      await input('editart_codigo').press('Tab');
      await idle(page);
      assert.equal(await input('editart_descripcion').inputValue(), day.description);
      await input('editporciento').fill('10');
      await input('editporciento').press('Tab');
      await idle(page);
      await form.locator('[data-name="btnimprimir"]').click();
      await idle(page);
      await form.locator('[data-name="lblconfirmar"]', { hasText: 'Desea cambiar precio de venta' }).waitFor();
      await form.locator('[data-name="btnAceptar"]').click();
      assert.equal(await message(page), 'proceso terminado satisfactoriamente');
      await page.close();
      const { page: master, art } = await openArticle(browser, token, day.description);
      assert.equal(await art.locator('[data-name="editprecio"] input').inputValue(), money(600 * 1.18 * 1.25 * 1.1));
      await master.close();
    });

    test('an order of five at 660.00 is approved and received as a purchase', async () => {
      // 5 x 660.00 = 3,300.00 plus ITBIS 594.00: 3,894.00.
      const page = await toStore(browser, token);
      await openMenu(page, 'Compras', 'Ordenes de compras');
      const form = control(page, 'fordenesdecompras');
      await form.waitFor();
      await idle(page);
      const input = (name) => form.locator(`[data-name="${name}"] input`).first();
      await input('editsup_codigo').fill(day.supplier);
      await input('editsup_codigo').press('Tab');
      await idle(page);
      await form.locator('[data-name="UniButton2"]').click();
      await idle(page);
      await form.locator('[data-name="framecondiciones.UniDBGrid1"] tbody tr', { hasText: 'Contado' }).first().click();
      await idle(page);
      await form.locator('[data-name="framecondiciones.unibutton2"]').click();
      await idle(page);
      assert.equal(await input('editalm_codigo').inputValue(), '03');
      await addLine(page, form, 0, { art: day.article, qty: 5, cost: 660 });
      assert.equal(await input('edittotal').inputValue(), money(3894));
      day.orden = await saveDocument(page, form);
      await page.close();

      const sup = await toStore(browser, token);
      await openMenu(sup, 'Autorizaciones', 'Ordenes de compras');
      const mon = control(sup, 'fautorizacionordenesdecompras');
      await mon.waitFor();
      await idle(sup);
      await mon.locator('[data-name="UniSpeedButton1"]').click();
      await idle(sup);
      await row(mon.locator('[data-name="gridtransacciones"]'), day.orden).click();
      await idle(sup);
      await mon.locator('.tabs > .tab', { hasText: 'Datos de la orden' }).click();
      await idle(sup);
      await mon.locator('[data-name="griddetalle"] tbody tr', { hasText: day.article }).first().waitFor();
      await mon.locator('[data-name="btnaprobar"]').click();
      await idle(sup);
      await mon.locator('[data-name="frameproceso.btnAceptar"]').click();
      const done = sup.locator('.dlg').first();
      await done.waitFor();
      assert.match(await done.locator('.dlg-text').textContent(), /^proceso terminado/i);
      await sup.close();

      const buyer = await toStore(browser, token);
      await openMenu(buyer, 'Compras', 'Compras');
      const compra = control(buyer, 'fcomprasavanzada');
      await compra.waitFor();
      await idle(buyer);
      const field = (name) => compra.locator(`[data-name="${name}"] input`).first();
      await compra.locator('[data-name="dbltipo"] select').selectOption('CO');
      await idle(buyer);
      await field('editord_codigo').fill(day.orden);
      await field('editord_codigo').press('Tab');
      await idle(buyer);
      await cell(compra, 0, 0).filter({ hasText: day.article }).waitFor();
      assert.equal(await field('editsuplidor').inputValue(), `Importadora ${engine}, S.R.L.`);
      await field('edittri_referencia').fill(`F-${tag}-2`);
      await field('edittri_referencia').press('Tab');
      await idle(buyer);
      await field('edittri_ncf').fill('B0100000124');
      await field('edittri_ncf').press('Tab');
      await idle(buyer);
      assert.equal(await field('editsubtotal').inputValue(), money(3300));
      assert.equal(await field('edititbis').inputValue(), money(594));
      assert.equal(await field('edittotal').inputValue(), money(3894));
      day.recepcion = await saveDocument(buyer, compra);
      await buyer.close();
      await approveFromMenu(browser, token, 'Compras', 'fautorizaciontransaccionesinventario',
        { loc: '02', tdo: 'CO', numero: day.recepcion, article: day.article });
      // (4 x 600.00 + 5 x 660.00) / 9 = 633.33.
      await expectStock(browser, token, day.description, { '03': [9, (4 * 600 + 5 * 660) / 9] });
    });

    test('two of the received five go back to the supplier and the return is approved', async () => {
      // 2 x 660.00 = 1,320.00 plus ITBIS 237.60: 1,557.60.
      const page = await toStore(browser, token);
      await openMenu(page, 'Compras', 'Devoluciones de compras');
      const form = control(page, 'fdevoluciondecompra');
      await form.waitFor();
      await idle(page);
      const input = (name) => form.locator(`[data-name="${name}"] input`).first();
      await input('editnumero_compra').fill(day.recepcion);
      await input('editnumero_compra').press('Tab');
      await idle(page);
      await cell(form, 0, 0).filter({ hasText: day.article }).waitFor();
      assert.equal(await input('edittotal').inputValue(), money(3894));
      await cell(form, 0, 0).dblclick();
      await idle(page);
      await input('editdti_cantidad').fill('2');
      await form.locator('[data-name="btnok"]').click();
      await idle(page);
      await cell(form, 0, 2).filter({ hasText: '2.00' }).waitFor();
      assert.equal(await input('edittotal').inputValue(), money(1557.6));
      day.devolucion = await saveDocument(page, form);
      await page.close();
      await approveFromMenu(browser, token, 'Devoluciones de compras', 'fautorizaciondevolucionescompras',
        { loc: '02', tdo: 'DC', numero: day.devolucion, article: day.article });
      await expectStock(browser, token, day.description, { '03': [7, (4 * 600 + 5 * 660) / 9] });
    });

    test('a pending invoice of the point of sale is posted, then reversed', async () => {
      // Invoice FC-201 of the store: two blenders at 2,500.00 plus ITBIS 450.00 each.
      const blender = 'Licuadora de 2 velocidades';
      const page = await toStore(browser, token);
      await postInvoice(page, { numero: '201', amount: money(5900), article: 'LIC-2' });
      await page.close();
      await expectStock(browser, token, blender, { '03': [10, 1500] });

      const rev = await toStore(browser, token);
      await openMenu(rev, 'DesActualizaciones', 'Facturas');
      const des = control(rev, 'fdesactualizacionfacturas');
      await des.waitFor();
      await idle(rev);
      await des.locator('[data-name="framefiltro.dbltipodocmto"] select').selectOption('FC');
      await idle(rev);
      await des.locator('[data-name="framefiltro.editnumero"] input').fill('201');
      await des.locator('[data-name="framefiltro.btnbuscar"]').click();
      await idle(rev);
      await des.locator('[data-name="framefiltro.memcausa"] textarea').fill('Cliente cambió de forma de pago');
      await des.locator('[data-name="framefiltro.btnDesactualizar"]').click();
      await idle(rev);
      await des.locator('[data-name="framefiltro.frameaceptar.btnAceptar"]').click();
      const dlg = rev.locator('.dlg').first();
      await dlg.waitFor();
      assert.equal(await dlg.locator('.dlg-text').textContent(), 'Proceso Terminado');
      await rev.close();
      await expectStock(browser, token, blender, { '03': [12, 1500] });
    });
  });
}

// Opens the article master in a new session on the article of that description.
async function openArticle(browser, token, description) {
  const page = await toStore(browser, token);
  await openInventory(page, 'Definición', 'Productos y servicios');
  const art = control(page, 'farticulos');
  await art.waitFor();
  await idle(page);
  await art.locator('[data-name="btnarticulo"]').click();
  await idle(page);
  const search = art.locator('[data-name="framearticulos"]');
  await search.locator('[data-name="framearticulos.editbuscar"] input').fill(description);
  await search.locator('[data-name="framearticulos.editbuscar"] input').press('Tab');
  await idle(page);
  await search.locator('[data-name="framearticulos.UniDBGrid1"] tbody tr', { hasText: description }).first().click();
  await idle(page);
  await search.locator('[data-name="framearticulos.UniButton2"]').click();
  await idle(page);
  return { page, art };
}

// Reads the article's stock per warehouse from "Existencia" in its master:
// quantity, cost without and with ITBIS.
async function expectStock(browser, token, description, expected) {
  const { page, art } = await openArticle(browser, token, description);
  await art.locator('[data-name="btnExistencia"]').click();
  await idle(page);
  const grid = art.locator('[data-name="frameara.UniDBGrid1"]');
  for (const [alm, [qty, cost]] of Object.entries(expected)) {
    const r = row(grid, alm);
    await r.waitFor();
    const cells = (await r.locator('td').allTextContents()).map((t) => t.trim());
    assert.equal(Number(cells[2].replace(/,/g, '')), qty, `stock at ${alm}: ${cells.join(' | ')}`);
    assert.equal(cells[3], money(cost), `cost at ${alm}: ${cells.join(' | ')}`);
    assert.equal(cells[4], money(cost * 1.18), `cost with ITBIS at ${alm}: ${cells.join(' | ')}`);
  }
  await page.close();
}
