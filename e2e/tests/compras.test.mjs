// A purchase returned in part: the demo user enters a purchase under Compras
// > Compras, a supervisor posts it from Autorizaciones > Compras (stock in,
// payable written), the user sends part of it back under Compras >
// Devoluciones de compras, and the return is approved from Autorizaciones >
// Devoluciones de compras: the goods leave stock again and the supplier's
// payable falls by the return.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, control, idle, toMenu, demoSql as sql, gridCell as cell, saveDocument,
  printDocument, money } from '../lib.mjs';

let browser;
// The demo's own parameters, given back when the file ends.
let parametros;
before(async () => {
  browser = await launch();
  parametros = sql("select coalesce(tdo_compra, '') || '|' || coalesce(tdo_devolucion_compra, '') from parametros_inv where cia_codigo = '01'").split('|');
  sql(`insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
         tdo_afecta_existencia, tdo_afecta_costo, tdo_afecta_cxp, tdo_estado) values
         ('01', 'E2C', 'Compra e2e', 'CO', 'E', 'S', 'S', 'S', 'A'),
         ('01', 'E2R', 'Devolucion de compra e2e', 'DC', 'S', 'S', 'N', 'S', 'A');
       insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) values ('01', '01', 'E2C', 0);
       update parametros_inv set tdo_compra = 'E2C', tdo_devolucion_compra = 'E2R' where cia_codigo = '01';
       insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_ind_itbis, sup_transparentar_itbis, sup_estado,
         sup_cantidad_cuotas, sup_requiere_ncf) values ('01', 'E2P', 'Importadora e2e', 'N', 'N', 'A', 1, 'N');
       insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo)
         values ('01', '01', 'E2CA', 'Taladro e2e', 'T-9', 'UND'), ('01', '01', 'E2CB', 'Broca e2e', 'B-9', 'UND');
       insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
         values ('01', '01', '01', 'E2CA', 1, 40), ('01', '01', '01', 'E2CB', 0, 5);
       insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia) values ('01', '02', 'E2C', 0);
       insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_ind_itbis, sup_transparentar_itbis, sup_estado,
         sup_cantidad_cuotas, sup_requiere_ncf, sup_markup_adicional) values ('01', 'E2I', 'Ferreteria ITBIS e2e', 'S', 'N', 'A', 1, 'N', 0);
       insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo,
         art_ind_impuesto, art_porciento_itbis, art_markup, art_precio, art_estado)
         values ('01', '01', 'E2CI', 'Sierra e2e', 'S-9', 'UND', 'S', 18, 30, 2500, 'A');`);
});
after(async () => {
  await browser.close();
  sql(`update parametros_inv set tdo_compra = nullif('${parametros[0]}', ''), tdo_devolucion_compra = nullif('${parametros[1]}', '') where cia_codigo = '01'`);
});

// "Compras" names a group and an item of it: the item is a row without children.
async function openMenu(page, group, caption) {
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: new RegExp(`^${group}$`) }) }).click();
  await page.locator('.tree-row:not(.parent) .tree-text:visible', { hasText: new RegExp(`^${caption}$`) }).first().click();
}

// Searches a monitor from 2000 on, opens the document of that type and approves it.
async function approve(page, form, tdo, article) {
  await form.locator('[data-name="dtpinicio"] input[type=text]').fill('01/01/2000');
  await form.locator('[data-name="dtpfin"] input[type=text]').fill('31/12/2099');
  await form.locator('[data-name="UniSpeedButton1"]').click();
  await idle(page);
  await form.locator('[data-name="gridtransacciones"] tbody tr', { hasText: tdo }).click();
  await idle(page);
  await form.locator('.tabs > .tab', { hasText: 'Información de la transacción' }).click();
  await idle(page);
  await form.locator('[data-name="griddetalle"] tbody tr', { hasText: article }).waitFor();
  await form.locator('[data-name="btnaprobar"]').click();
  await idle(page);
  await form.locator('[data-name="frameproceso.btnAceptar"]').click();
  const dlg = page.locator('.dlg').first();
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'Proceso terminado');
}

// "Compras" opened at `location` (blank: the preselected one) with the supplier typed.
async function openPurchase(location, supplier, name) {
  const page = await toMenu(browser, 'Estadísticas', 'DEMO', location);
  await openMenu(page, 'Compras', 'Compras');
  const compra = control(page, 'fcomprasavanzada');
  await compra.waitFor();
  await idle(page);
  const field = (box) => compra.locator(`[data-name="${box}"] input`);
  await field('editsup_codigo').fill(supplier);
  await field('editsup_codigo').press('Tab');
  await idle(page);
  assert.equal(await field('editsuplidor').inputValue(), name);
  return { page, compra, field };
}

// Quantity and cost typed into the item row with an article in it, then "OK":
// the line lands in grid row `row`.
async function keepLine(page, form, row, code, qty, cost) {
  const field = (name) => form.locator(`[data-name="${name}"] input`);
  for (const [name, value] of [['editdti_cantidad', qty], ['editdti_costo', cost]]) {
    await field(name).fill(value);
    await field(name).press('Tab');
    await idle(page);
  }
  await form.locator('[data-name="btnok"]').click();
  await idle(page);
  await cell(form, row, 0).filter({ hasText: code }).waitFor();
}

const stock = (art) => Number(sql(`select ara_existencia from articulos_almacen where art_codigo = '${art}'`));
const payable = (numero) => Number(sql(`select sum(cxp_balance) from transacciones_cxp
  where tdo_codigo = 'E2C' and cxp_codigo = ${numero}`));

test('a purchase is entered, posted, partly returned and the return approved', async () => {
  // The purchase: 5 drills at 40.00 and 10 bits at 5.00, 250.00 owed.
  const { page: buyer, compra, field } = await openPurchase('', 'E2P', 'Importadora e2e');
  await compra.locator('[data-name="UniButton2"]').click();
  await idle(buyer);
  await compra.locator('[data-name="framecondiciones.UniDBGrid1"] tbody tr', { hasText: 'Contado' }).first().click();
  await idle(buyer);
  await compra.locator('[data-name="framecondiciones.unibutton2"]').click();
  await idle(buyer);
  await field('edittri_referencia').fill('FE-2E');
  await field('edittri_referencia').press('Tab');
  await idle(buyer);
  for (const [i, [code, qty, cost]] of [['E2CA', '5', '40'], ['E2CB', '10', '5']].entries()) {
    await field('editart_codigo').fill(code);
    await field('editart_codigo').press('Tab');
    await idle(buyer);
    await keepLine(buyer, compra, i, code, qty, cost);
  }
  assert.equal(await field('edittotal').inputValue(), '250.00');
  const numero = await saveDocument(buyer, compra);
  assert.match(numero, /^\d+$/);
  assert.equal(sql(`select tri_estado from transacciones_inv where tdo_codigo = 'E2C' and tri_codigo = ${numero}`), 'P');
  await buyer.close();

  const poster = await toMenu(browser);
  await openMenu(poster, 'Autorizaciones', 'Compras');
  const inv = control(poster, 'fautorizaciontransaccionesinventario');
  await inv.waitFor();
  await idle(poster);
  await approve(poster, inv, 'E2C', 'E2CA');
  assert.equal(sql(`select tri_estado from transacciones_inv where tdo_codigo = 'E2C' and tri_codigo = ${numero}`), 'A');
  assert.equal(stock('E2CA'), 6);
  assert.equal(stock('E2CB'), 10);
  assert.equal(payable(numero), 250);
  await poster.close();

  const page = await toMenu(browser);
  await openMenu(page, 'Compras', 'Devoluciones de compras');
  const form = control(page, 'fdevoluciondecompra');
  await form.waitFor();
  await idle(page);
  const input = (name) => form.locator(`[data-name="${name}"] input`);
  await input('editnumero_compra').fill(numero);
  await input('editnumero_compra').press('Tab');
  await idle(page);
  await cell(form, 1, 0).filter({ hasText: 'E2CB' }).waitFor();
  assert.equal(await input('editsuplidor').inputValue(), 'Importadora e2e');
  assert.equal(await input('edittotal').inputValue(), '250.00');
  // Two of the five drills go back; the bits stay.
  await cell(form, 0, 0).dblclick();
  await idle(page);
  await input('editdti_cantidad').fill('2');
  await form.locator('[data-name="btnok"]').click();
  await idle(page);
  await cell(form, 0, 2).filter({ hasText: '2.00' }).waitFor();
  await cell(form, 1, 0).click();
  await form.locator('[data-name="UniButton11"]').click();
  await idle(page);
  assert.equal(await input('edittotal').inputValue(), '80.00');
  const devolucion = await saveDocument(page, form);
  assert.match(devolucion, /^\d+$/);
  assert.equal(sql(`select tri_estado || ' ' || tri_costo_neto || ' ' || count(*) from devolucion_compra dev
    join devolucion_compra_detalle dti using (cia_codigo, loc_codigo, tdo_codigo, tri_codigo)
    where dev.tdo_codigo = 'E2R' and dev.tri_codigo = ${devolucion}`), 'P 80.0 1');
  await printDocument(page, form, 'btnimprimir');
  await page.close();

  const sup = await toMenu(browser);
  await openMenu(sup, 'Autorizaciones', 'Devoluciones de compras');
  const mon = control(sup, 'fautorizaciondevolucionescompras');
  await mon.waitFor();
  await idle(sup);
  await approve(sup, mon, 'E2R', 'E2CA');
  assert.equal(sql(`select tri_estado from devolucion_compra where tdo_codigo = 'E2R' and tri_codigo = ${devolucion}`), 'A');
  assert.equal(stock('E2CA'), 4);
  assert.equal(stock('E2CB'), 10);
  assert.equal(payable(numero), 170);
  await sup.close();
});

// At a fiscal location, from a supplier who adds 18 % ITBIS: the article typed
// and the same article picked with the magnifier give the same line.
test('an article picked with the magnifier gives the line its typed code gives', async () => {
  const { page, compra, field } = await openPurchase('02', 'E2I', 'Ferreteria ITBIS e2e');

  const line = async (row) => {
    await keepLine(page, compra, row, 'E2CI', '10', '1800');
    const cells = [];
    for (let c = 0; c < 10; c++) cells.push((await cell(compra, row, c).textContent()).trim());
    return cells;
  };

  await field('editart_codigo').fill('E2CI');
  await field('editart_codigo').press('Tab');
  await idle(page);
  const typed = await line(0);

  await compra.locator('[data-name="btnarticulo"]').click();
  await idle(page);
  const search = compra.locator('[data-name="framearticulo"]');
  await search.waitFor();
  await search.locator('[data-name="framearticulo.editbuscar"] input').fill('Sierra e2e');
  await search.locator('[data-name="framearticulo.editbuscar"] input').press('Tab');
  await idle(page);
  await search.locator('[data-name="framearticulo.UniDBGrid1"] tbody tr', { hasText: 'E2CI' }).first().click();
  await idle(page);
  await search.locator('[data-name="framearticulo.UniButton2"]').click();
  await idle(page);
  await search.waitFor({ state: 'hidden' });
  assert.equal(await field('editart_codigo').inputValue(), 'E2CI');
  assert.equal(await field('editunm_codigo').inputValue(), 'UND');
  assert.equal(await field('editmargen').inputValue(), '30.00');
  assert.equal(await field('editprecioactual').inputValue(), '2,500.00');
  const picked = await line(1);

  assert.equal(typed[6], '21,240.00');
  assert.deepEqual(picked, typed);
  assert.equal(await field('edititbis').inputValue(), '6,480.00');
  assert.equal(await field('edittotal').inputValue(), '42,480.00');
  await page.close();
});

// A quantity typed, then the code changed to another article: the row takes
// the new article's cost and its total follows it, before OK keeps the line.
test('another article typed over a quantity gives the row its own cost and total', async () => {
  const { page, compra, field } = await openPurchase('', 'E2P', 'Importadora e2e');
  const amount = async (box) => Number((await field(box).inputValue()).replace(/,/g, ''));
  const leave = async (box, value) => {
    await field(box).fill(value);
    await field(box).press('Tab');
    await idle(page);
  };
  await leave('editart_codigo', 'E2CA');
  await leave('editdti_cantidad', '3');
  const costA = await amount('editdti_costo');
  assert.equal(await amount('editdti_total'), 3 * costA);

  await leave('editart_codigo', 'E2CB');
  assert.equal(await field('editart_descripcion').inputValue(), 'Broca e2e B-9');
  assert.equal(await field('editdti_cantidad').inputValue(), '3.00');
  const costB = await amount('editdti_costo');
  assert.notEqual(costB, costA);
  assert.equal(await amount('editdti_total'), Math.round(3 * costB * 100) / 100);

  await compra.locator('[data-name="btnok"]').click();
  await idle(page);
  await cell(compra, 0, 0).filter({ hasText: 'E2CB' }).waitFor();
  assert.equal(await cell(compra, 0, 6).textContent(), money(3 * costB));
  await page.close();
});
